// Whether a path is a regular file that can be read, in the words every
// input's error uses: what the path really is ("is a directory", "is a
// FIFO, not a regular file", "is a symbolic link to nothing", "cannot be
// read (permission denied)"). Nothing is read from a path that is not a
// regular file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace plat {

// What a path that is no regular file is.
std::string fileKind(mode_t mode);
// Why opening or examining the path failed with errno err.
std::string openProblem(const std::string& path, int err);
// What keeps the path from being read as a regular file ("" if nothing).
std::string readProblem(const std::string& path);
// Opens a regular file for reading, without waiting on a FIFO: its file
// descriptor (closed on exec), or -1 with `problem` saying what the path is.
int openRegular(const std::string& path, std::string& problem, struct stat* st = nullptr);

}  // namespace plat
