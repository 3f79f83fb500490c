#include "browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace vellmora {
namespace {

// The opener can be swapped for tests and for systems without xdg-open.
std::string opener() {
    const char* chosen = std::getenv("VELLMORA_BROWSER");
    return chosen && *chosen ? chosen : "xdg-open";
}

}  // namespace

std::optional<std::string> open_in_browser(std::string_view url) {
    const std::string program = opener();
    const std::string address(url);

    // The opener would get a cut-off address, which may be another page.
    if (address.find('\0') != std::string::npos) {
        return "Could not start the web browser (" + program + "): the address holds a NUL byte";
    }
    // The address comes from the build's world.json. xdg-open has no
    // end-of-options marker that every version honours, so an address it
    // would read as an option never reaches it.
    if (address.starts_with('-')) {
        return "Could not start the web browser (" + program +
               "): the address starts with '-', which the opener would take as an option";
    }

    // A double fork: the intermediate child spawns the opener and exits at
    // once, so we reap it right away and the opener, orphaned, is reaped by
    // init. Nothing is left for us to wait for while the browser runs. After
    // fork in a threaded host the child may only do what cannot deadlock:
    // glibc's posix_spawnp takes no locks and allocates nothing, and write
    // and _exit are async-signal-safe.
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        const int err = errno;
        return "Could not start the web browser (" + program + "): " + std::strerror(err);
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int err = errno;
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return "Could not start the web browser (" + program + "): " + std::strerror(err);
    }
    if (middle == 0) {
        ::close(pipe_fds[0]);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()),
                        nullptr};
        pid_t child;
        int err = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
        // Report the spawn's result to the parent, which waits for it.
        while (::write(pipe_fds[1], &err, sizeof err) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    int err = 0;
    ssize_t got;
    do {
        got = ::read(pipe_fds[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(pipe_fds[0]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof err)) err = ECHILD;
    if (err != 0) return "Could not start the web browser (" + program + "): " + std::strerror(err);
    return std::nullopt;
}

}  // namespace vellmora
