// The trace host's output refused: a full device, a closed standard output, a
// reader that went away, a file-size limit. A trace cut short must not look
// like a finished run: the host says so on standard error and exits with 3.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "test_files.h"
#include "trace_harness.h"

namespace vellmora::testing {
namespace {

using ScratchDir = TempDir;

struct Ended {
    int status = -1;  // the exit status; 128 + N when killed by signal N
    std::string stderr_text;
};

// Runs the trace host on `input`; `arrange_stdout` runs in the child before
// the host starts and sets up its standard output and limits.
Ended run_with_stdout(const std::string& input, const std::function<void()>& arrange_stdout) {
    ScratchDir io;
    write_file(io.file("stdin"), input);
    const std::string binary = vellmora::testing::trace_binary().string();
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        const int in = ::open(io.file("stdin").c_str(), O_RDONLY);
        const int err = ::open(io.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(120);
        arrange_stdout();
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(121);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    Ended ended;
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ended.stderr_text = read_file(io.file("stderr"));
    return ended;
}

void reopen_stdout(const char* path, int flags) {
    const int fd = ::open(path, flags, 0600);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(122);
}

// A login and a quit: enough lines that a small limit cuts the trace midway.
const std::string input = R"({"submit": {"name": "alice", "password": "pw", "play": "Play"}})"
                          "\n";

struct RefusedOutput {
    const char* name;
    const char* reason;  // the system's words, which the message carries
    std::function<void(const ScratchDir&)> arrange;  // in the child
};

std::ostream& operator<<(std::ostream& out, const RefusedOutput& refused) {
    return out << refused.name;
}

class TraceOutputRefused : public ::testing::TestWithParam<RefusedOutput> {};

TEST_P(TraceOutputRefused, EndsTheHostWithAMessageAndStatus3) {
    ScratchDir dir;
    const Ended ended = run_with_stdout(input, [&] { GetParam().arrange(dir); });
    EXPECT_EQ(ended.status, 3) << ended.stderr_text;
    EXPECT_EQ(ended.stderr_text, std::string("vellmora-menu-trace: cannot write the trace: ") +
                                     GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TraceOutputRefused,
    ::testing::Values(RefusedOutput{"full_device", "No space left on device",
                                    [](const ScratchDir&) {
                                        reopen_stdout("/dev/full", O_WRONLY);
                                    }},
                      RefusedOutput{"closed_stdout", "Bad file descriptor",
                                    [](const ScratchDir&) { ::close(STDOUT_FILENO); }},
                      // With SIGPIPE ignored, as a parent may leave it, the write fails
                      // with EPIPE instead of killing the host.
                      RefusedOutput{"reader_gone", "Broken pipe",
                                    [](const ScratchDir&) {
                                        int fds[2];
                                        if (::pipe(fds) != 0 || ::dup2(fds[1], STDOUT_FILENO) < 0)
                                            ::_exit(123);
                                        ::close(fds[0]);
                                        ::signal(SIGPIPE, SIG_IGN);
                                    }},
                      // Under `ulimit -f` the write fails with EFBIG once the host ignores
                      // SIGXFSZ; before, the signal killed it with the trace cut mid-line.
                      RefusedOutput{"file_size_limit", "File too large",
                                    [](const ScratchDir& dir) {
                                        reopen_stdout(dir.file("trace.jsonl").c_str(),
                                                      O_WRONLY | O_CREAT | O_TRUNC);
                                        const rlimit limit{600, 600};
                                        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
                                    }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::testing
