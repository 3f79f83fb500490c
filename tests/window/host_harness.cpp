/*
 * Runs the window program as a child process for the tests, gives it a virtual X display, and
 * searches the log text it leaves. run_host replaces the display and configuration variables of
 * the test's own environment with those the caller passes, so a display reaches the program only
 * through that map. An Xvfb object owns its server process and ends it when destroyed, so it must
 * outlive the runs that use its display.
 */
#include "host_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "child_process.h"
#include "spawn_file_actions.h"

extern char** environ;

namespace vellmora::testing {
namespace {

std::vector<std::string> child_environment(const std::map<std::string, std::string>& extra) {
    // Each prefix ends in `=` so that only the exact variable matches; `DISPLAY=` does not cover
    // `WAYLAND_DISPLAY=`, which needs its own entry.
    static const char* removed[] = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_CONFIG_HOME="};
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        bool drop = false;
        for (const char* prefix : removed) drop = drop || text.starts_with(prefix);
        // A variable the test sets replaces the test's own.
        for (const auto& [key, value] : extra) drop = drop || text.starts_with(key + "=");
        if (!drop) env.emplace_back(text);
    }
    // Under the sanitizers, leaks inside system libraries are not the host's.
    if (std::getenv("LSAN_OPTIONS") == nullptr)
        env.push_back("LSAN_OPTIONS=suppressions=" VELLMORA_LSAN_SUPPRESSIONS
                      ":print_suppressions=0");
    for (const auto& [key, value] : extra) env.push_back(key + "=" + value);
    return env;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::filesystem::path host_binary() { return VELLMORA_WINDOW_BINARY; }

HostRun run_host(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, std::chrono::seconds limit) {
    vellmora::testing::ChildRequest request;
    request.argv.push_back(host_binary().string());
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.env = child_environment(env);
    request.limit = limit;
    auto child = vellmora::testing::run_child(request);
    return {child.status, child.timed_out, std::move(child.stdout_text),
            std::move(child.stderr_text)};
}

// Gives nullopt when Xvfb is not installed or does not come up, so the caller can tell that from a
// failed test.
std::optional<Xvfb> Xvfb::start() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    // The child closes the read end but inherits the write end under the same number, which is why
    // that number can be passed as text below.
    vellmora::testing::SpawnFileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclose(actions.get(), fds[0]);
    // Xvfb picks a free display number and writes it to this descriptor
    // once it accepts clients.
    std::string fd_text = std::to_string(fds[1]);
    std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd_text, "-screen", "0",
                                  "1600x1400x24",  "-nolisten",  "tcp"};
    auto argv = pointers(args);
    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno. The parent then closes its
    // write end; otherwise the read below would never see the end of the pipe if Xvfb died early.
    int error = ::posix_spawn(&pid, args[0].c_str(), actions.get(), nullptr, argv.data(), environ);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    // Waits until the server reports its number or exits: `99` and a newline give the display
    // `:99`, an exit leaves this empty.
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return Xvfb(pid, ":" + number);
}

// The source gets -1, so the destructor of a moved-from object does not stop the server that the
// new one owns.
Xvfb::Xvfb(Xvfb&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), display_(std::move(other.display_)) {}

Xvfb::~Xvfb() {
    // kill with 0 or -1 would signal a whole group of processes, not one.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::vector<std::string> lines_starting(const std::string& log, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        // Cuts at the first `: ` only, so a message such as `fonts: skipping` keeps its own colon
        // if the log puts a prefix before it.
        auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        std::string text = line.substr(colon + 2);
        if (text.starts_with(prefix)) found.push_back(text);
    }
    return found;
}

void expect_in_order(const std::string& log, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& line : expected) {
        auto found = log.find(line, at);
        // Ends this function only; the calling test runs on.
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\nlog:\n" << log;
        // Searching on past the match means a text listed twice must occur twice.
        at = found + line.size();
    }
}

}  // namespace vellmora::testing
