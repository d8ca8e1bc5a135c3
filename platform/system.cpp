/*
 * Starts a child process per address and keeps its pid until a later non-blocking wait collects
 * it; error boxes go straight to SDL.
 */
#include "platform/system.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace plat {

namespace {
std::vector<pid_t> g_openers;
}

bool openUrl(const std::string& address, std::string& err) {
    reapOpeners();
    std::string prog = "xdg-open";
    std::vector<char*> argv = {prog.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The error code is the return value, not errno, so rc goes to strerror.
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        err = "cannot start xdg-open: " + std::string(std::strerror(rc));
        return false;
    }
    g_openers.push_back(pid);
    return true;
}

void reapOpeners() {
    for (size_t i = 0; i < g_openers.size();) {
        int status = 0;
        pid_t r = waitpid(g_openers[i], &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so its pid is dropped too.
        if (r == g_openers[i] || (r < 0 && errno == ECHILD)) {
            // The last pid moves into slot i, so i stays put to check it next.
            g_openers[i] = g_openers.back();
            g_openers.pop_back();
        } else {
            ++i;
        }
    }
}

void showErrorBox(const std::string& title, const std::string& message) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace plat
