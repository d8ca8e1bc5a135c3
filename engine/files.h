// Files the engine reads and writes outside the game's own code: the game
// data, the pictures, the input script, the trace, dumps and screenshots.
// Every problem is told with what the path really is ("is a directory",
// "is a FIFO, not a regular file", "cannot be read (permission denied)").
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_check.h"

namespace eng::files {

// The largest file the engine reads whole.
inline constexpr size_t kReadLimit = size_t(256) << 20;

// Reads a regular file of at most `limit` bytes. Any other path (missing,
// a directory, a device, a FIFO, unreadable, too large) throws LoadError
// "PATH: the WHAT ..."; nothing is read from a path that is not a regular
// file, and never more than the limit.
std::string readRegular(const std::string& path, const std::string& what,
                        size_t limit = kReadLimit);
// The same, never throwing: what keeps the file from being read ("" if
// nothing, with the bytes in `out`), in readRegular's wording without the
// path ("is missing", "is too large (...)").
std::string readRegularOr(const std::string& path, std::string& out, size_t limit = kReadLimit);

// What keeps PATH from being read as a regular file ("" if nothing): the
// same wording readRegular uses, without the path.
using plat::readProblem;

// What keeps a file the run writes later from being written there ("" if
// nothing): it must be a regular file or a new name in an existing folder
// that can be written.
std::string writeProblem(const std::string& path);

// Whether two paths name one file: the same device and inode, or the same
// path once links are resolved (for names where nothing is yet).
bool sameFile(const std::string& a, const std::string& b);

// Writes the whole file, checking every write and the close: the bytes go to
// a new file beside it (beside the file a link names), which takes the
// path's place only once it is whole. False with the reason in `err`, and
// then nothing is left behind and what was at the path stays as it was.
bool writeWhole(const std::string& path, const std::string& bytes, std::string& err);

// An output written line by line, each line handed to the system at once
// (nothing waits in a buffer, so a crash keeps every line before it). A
// failed write (a full device, a closed pipe) is remembered, and no more
// is written.
class LineOutput {
public:
    LineOutput() = default;
    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // "-": standard output. Otherwise creates or empties the file; a FIFO
    // must have a reader already, and a symbolic link to nothing is refused
    // (nothing is made where it points). False with the reason in `err`.
    bool open(const std::string& path, std::string& err);
    bool isOpen() const { return fd_ >= 0; }
    void write(const std::string& line);  // no-op once failed
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }  // why the first write failed
    const std::string& name() const { return name_; }    // the path, or "standard output"

private:
    int fd_ = -1;
    bool own_ = false;
    std::string name_, error_;
};

}  // namespace eng::files
