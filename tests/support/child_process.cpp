/*
 * Starts a program with its three standard streams tied to files in a temporary folder, then polls
 * until it ends or its time is up. The input file is written before the start, and the output
 * files are read only after the child has been reaped, so nothing is still being written to them
 * by it. Each call uses a folder of its own and shares no state with other calls.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "spawn_file_actions.h"
#include "test_files.h"

extern char** environ;

namespace vellmora::testing {
namespace {

// The result points into texts, which must stay alive and unchanged while it is used. The closing
// null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

// Exit status 3 gives 3; death by signal 9 gives 128 + 9 = 137.
int status_code(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

}  // namespace

ChildRun run_child(const ChildRequest& request) {
    // Files rather than pipes: the child may write much before it reads, and
    // files cannot deadlock.
    TempDir io;
    const auto in_path = io.path() / "stdin";
    const auto out_path = io.path() / "stdout";
    const auto err_path = io.path() / "stderr";
    write_file(in_path, request.stdin_text);

    SpawnFileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, out_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, err_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order they were added, so the three opens above happen before the change
    // of folder.
    if (!request.workdir.empty())
        ::posix_spawn_file_actions_addchdir_np(actions.get(), request.workdir.c_str());

    std::vector<std::string> argv_texts = request.argv;
    auto argv = pointers(argv_texts);
    // The empty fallback is never passed on: without request.env the child gets environ. A list
    // that is given but empty means an empty environment.
    std::vector<std::string> env_texts = request.env.value_or(std::vector<std::string>{});
    auto envp = pointers(env_texts);

    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno. at(0) throws if argv
    // is empty.
    if (const int error = ::posix_spawn(&pid, argv_texts.at(0).c_str(), actions.get(), nullptr,
                                        argv.data(), request.env ? envp.data() : environ))
        throw std::runtime_error("cannot start " + argv_texts[0] + ": " + std::strerror(error));

    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + request.limit;
    // Short naps first: most children end within milliseconds.
    auto nap = std::chrono::milliseconds(1);
    int wait_status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        // Checked after waitpid, so a child already found to have ended is not counted as timed
        // out.
        if (std::chrono::steady_clock::now() > deadline) {
            run.timed_out = true;
            ::kill(pid, SIGKILL);
            // Waits for the killed child, which leaves no zombie and fills wait_status with the
            // signal.
            while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(nap);
        // Naps grow 1, 2, 4, 8, 16 and then stay at 20 ms.
        nap = std::min(nap * 2, std::chrono::milliseconds(20));
    }
    run.status = status_code(wait_status);
    run.stdout_text = read_file(out_path);
    run.stderr_text = read_file(err_path);
    return run;
}

}  // namespace vellmora::testing
