/*
 * Runs a step directly, or for root in a forked child that drops its rights and sends the text
 * back through a pipe. The parent reads to the end before it waits, since a child blocked on a
 * full pipe would never exit.
 */
#include "unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vellmora::testing {

std::optional<std::string> run_unprivileged(const std::function<std::string()>& step) {
    if (::geteuid() != 0) return step();

    constexpr uid_t nobody = 65534;
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipe_ends[0]);
        // Groups go first: once the user id is dropped, so is the right to change them.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(2);
        const std::string text = step();
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::write(pipe_ends[1], text.data() + sent, text.size() - sent);
            if (n <= 0) ::_exit(3);
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }

    ::close(pipe_ends[1]);
    std::string text;
    char buffer[4096];
    // The read returns 0 only when no write end is open, hence the close above.
    for (;;) {
        const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Text from a child that failed midway may be cut short, so it is discarded whole.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace vellmora::testing
