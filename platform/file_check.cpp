// Whether a path is a regular file that can be read.
#include "platform/file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

std::string fileKind(mode_t m) {
    if (S_ISDIR(m)) return "is a directory";
    if (S_ISFIFO(m)) return "is a FIFO, not a regular file";
    if (S_ISCHR(m)) return "is a character device, not a regular file";
    if (S_ISBLK(m)) return "is a block device, not a regular file";
    if (S_ISSOCK(m)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string openProblem(const std::string& path, int err) {
    struct stat ls {};
    switch (err) {
        case ENOENT:
            // lstat looks at the link itself, so a link found here means that its target is what
            // is missing. err is a copy, so it does not matter if lstat changes errno.
            if (::lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode))
                return "is a symbolic link to nothing";
            return "is missing";
        case ENOTDIR: return "is missing (a part of its path is not a directory)";
        case ELOOP: return "is a loop of symbolic links";
        case EACCES:
        case EPERM: return "cannot be read (permission denied)";
        default: return "cannot be read (" + std::string(std::strerror(err)) + ")";
    }
}

std::string readProblem(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file passes.
    if (::stat(path.c_str(), &st) != 0) return openProblem(path, errno);
    if (!S_ISREG(st.st_mode)) return fileKind(st.st_mode);
    if (::access(path.c_str(), R_OK) != 0) return openProblem(path, errno);
    return {};
}

// On success the caller owns the descriptor and must close it; on failure nothing stays open and
// out is left as it was.
int openRegular(const std::string& path, std::string& problem, struct stat* out) {
    // Non-blocking, so that a FIFO does not wait here for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = openProblem(path, errno);
        return -1;
    }
    struct stat st {};
    // Examines the opened descriptor, not the path, so the answer holds for this very file even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        // The text is made before close, which may overwrite errno.
        problem = openProblem(path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = fileKind(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (out) *out = st;
    return fd;
}

}  // namespace plat
