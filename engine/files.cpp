/*
 * Moves bytes between memory and POSIX descriptors, and words each failure as a short phrase that
 * can follow a path. Reading opens through plat::openRegular and takes in bytes until end of file,
 * under a size limit. Whole files and line outputs share one write loop that copes with short
 * writes, slow readers and closed pipes. A whole file is filled under a temporary name and renamed
 * into place, while a line output writes straight to the descriptor it keeps open. The checks that
 * look at a path beforehand tell only how things stood at that moment.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/error.h"
#include "platform/file_check.h"

namespace eng::files {

namespace {

std::string tooLarge(unsigned long long size, size_t limit) {
    return "is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(limit) +
           ")";
}

// Writes everything, with SIGPIPE held back so a closed pipe is an error
// (EPIPE) rather than the end of the program.
bool writeAll(int fd, const char* p, size_t n, std::string& err) {
    // SIGPIPE is blocked for the calling thread only, and the old mask is kept so that a caller
    // which had it blocked already gets it back blocked.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    bool ok = true;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EAGAIN) {
            // A pipe whose reader is slow: wait until it takes more.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            ::select(fd + 1, nullptr, &set, nullptr, nullptr);
            continue;
        }
        if (w <= 0) {
            // A write that takes nothing without an error leaves no useful errno, so it counts as
            // EIO instead of looping forever.
            int e = w < 0 ? errno : EIO;
            err = std::strerror(e);
            if (e == EPIPE) {
                // The signal the write raised goes with the error.
                timespec zero{0, 0};
                // This has to come before the old mask returns, or the pending signal would be
                // delivered then. The zero timeout ends the loop as soon as none is pending.
                while (sigtimedwait(&pipe, nullptr, &zero) == SIGPIPE) {}
            }
            ok = false;
            break;
        }
        // A short write is normal: if 60 of 100 bytes were taken, the next round starts at byte 60
        // with 40 left.
        p += w;
        n -= static_cast<size_t>(w);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

}  // namespace

// The bytes in `out` count only when the returned text is empty; after a failure it may hold part
// of the file or padding.
std::string readRegularOr(const std::string& path, std::string& out, size_t limit) {
    out.clear();
    std::string problem;
    struct stat st {};
    int fd = plat::openRegular(path, problem, &st);
    if (fd < 0) return problem;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Refused by its stated size before any memory is set aside for it.
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return tooLarge(static_cast<unsigned long long>(st.st_size), limit);
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    // A 10-byte file fills its 10 bytes, the buffer grows to 65546, and the next read returns 0,
    // which alone ends the loop.
    for (;;) {
        if (have == out.size()) {
            // The file may have grown since: read on, up to the limit.
            if (out.size() > limit) return tooLarge(out.size(), limit);
            out.resize(out.size() + 65536);
        }
        ssize_t r = ::read(fd, out.data() + have, out.size() - have);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return "cannot be read (" + std::string(std::strerror(errno)) + ")";
        if (r == 0) break;
        have += static_cast<size_t>(r);
    }
    // The added room can reach past the limit, so the count really read is checked again.
    if (have > limit) return tooLarge(have, limit);
    out.resize(have);
    return {};
}

std::string readRegular(const std::string& path, const std::string& what, size_t limit) {
    std::string out;
    std::string problem = readRegularOr(path, out, limit);
    if (!problem.empty()) throw LoadError(path + ": the " + what + " " + problem);
    return out;
}

std::string writeProblem(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return plat::fileKind(st.st_mode);
        if (::access(path.c_str(), W_OK) != 0) return "cannot be written (permission denied)";
        return {};
    }
    // Only ENOENT goes on to the checks for a new name; errno is still the one stat set.
    if (errno != ENOENT) return plat::openProblem(path, errno);
    // lstat finds the link itself, so success here after stat found nothing means a dangling link.
    struct stat ls {};
    if (::lstat(path.c_str(), &ls) == 0) return "is a symbolic link to nothing";
    fs::path parent = fs::path(path).parent_path();
    std::string dir = parent.empty() ? "." : parent.string();
    if (::stat(dir.c_str(), &st) != 0)
        return "cannot be made: its folder " + dir + " does not exist";
    if (!S_ISDIR(st.st_mode)) return "cannot be made: " + dir + " is not a directory";
    // Making a name in a folder takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot be made: its folder " + dir + " cannot be written (permission denied)";
    return {};
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // Device and inode also match hard links, which no comparison of path text would find.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

bool writeWhole(const std::string& path, const std::string& bytes, std::string& err) {
    namespace fs = std::filesystem;
    // Through a link, the file it names is the one replaced: the link stays.
    std::string target = path;
    struct stat ls {};
    if (::lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode)) {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        if (ec) {
            err = ec.message();
            return false;
        }
        target = real.string();
    }
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    const fs::path dir = fs::path(target).parent_path();
    const std::string stem =
        "." + fs::path(target).filename().string() + ".part-" + std::to_string(::getpid()) + "-";
    int fd = -1;
    std::string temp;
    for (unsigned n = 0; fd < 0; ++n) {
        temp = (dir / (stem + std::to_string(n))).string();
        // O_EXCL never opens something already there; a taken name moves on to the next number, up
        // to 1000.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || n >= 1000)) {
            err = std::strerror(errno);
            return false;
        }
    }
    // A file written again keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, bytes.data(), bytes.size(), err);
    // Some file systems report a failed write only at close. An earlier reason in `err` is kept.
    if (::close(fd) != 0 && ok) {
        err = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

LineOutput::~LineOutput() {
    if (own_ && fd_ >= 0) ::close(fd_);
}

bool LineOutput::open(const std::string& path, std::string& err) {
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        own_ = false;
        name_ = "standard output";
        return true;
    }
    name_ = path;
    struct stat ls {
    }, target{};
    // Checked before the open below, whose O_CREAT would otherwise make the file the link points
    // to.
    if (::lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode) &&
        ::stat(path.c_str(), &target) != 0) {
        err = plat::openProblem(path, errno);
        return false;
    }
    // Non-blocking: a FIFO without a reader is refused at once (ENXIO)
    // instead of waiting for one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                    0666);
    if (fd < 0) {
        // Saved first, since the stat calls below may overwrite errno.
        int e = errno;
        struct stat st {};
        if (e == ENXIO)
            err = "is a FIFO that nothing reads";
        else if (e == EISDIR || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            err = "is a directory";
        else if (std::string problem = writeProblem(path); !problem.empty())
            err = problem;
        else
            err = "cannot be written (" + std::string(std::strerror(e)) + ")";
        return false;
    }
    // Once open, writes wait for a slow reader as usual.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    own_ = true;
    return true;
}

// The line goes out as given, so the caller supplies the newline.
void LineOutput::write(const std::string& line) {
    if (fd_ < 0 || failed()) return;
    std::string err;
    // A non-empty error_ is what marks the output as failed, so it must never be set to an empty
    // text.
    if (!writeAll(fd_, line.data(), line.size(), err)) error_ = err.empty() ? "write failed" : err;
}

}  // namespace eng::files
