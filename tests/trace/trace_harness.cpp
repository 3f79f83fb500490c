#include "trace_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "spawn_file_actions.h"

extern char** environ;

namespace vellmora::testing {
std::filesystem::path trace_binary() { return VELLMORA_TRACE_BINARY; }
std::filesystem::path menu_file() { return VELLMORA_MENU_FILE; }

TraceRun run_trace(std::vector<std::string> args, std::string stdin_text,
                   const std::filesystem::path& workdir) {
    // Files rather than pipes: the child may write much before it reads, and
    // files cannot deadlock.
    TempDir io;
    const auto in_path = io.path() / "stdin";
    const auto out_path = io.path() / "stdout";
    const auto err_path = io.path() / "stderr";
    write_file(in_path, stdin_text);

    vellmora::testing::SpawnFileActions actions;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, out_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, err_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workdir.empty()) ::posix_spawn_file_actions_addchdir_np(actions.get(), workdir.c_str());

    const std::string binary = trace_binary().string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (const int error =
            ::posix_spawn(&pid, binary.c_str(), actions.get(), nullptr, argv.data(), environ))
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(error));
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0)
        if (errno != EINTR) throw std::runtime_error("waitpid failed");

    TraceRun run;
    if (WIFEXITED(wait_status))
        run.status = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        run.status = 128 + WTERMSIG(wait_status);
    run.stdout_text = read_file(out_path);
    run.stderr_text = read_file(err_path);

    std::istringstream lines(run.stdout_text);
    std::string line;
    while (std::getline(lines, line)) {
        auto parsed = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            ADD_FAILURE() << "the trace wrote a line that is not a JSON object: " << line;
            continue;
        }
        run.lines.push_back(std::move(parsed));
    }
    return run;
}

std::vector<std::string> ops(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.value("op", std::string("<no op>")));
    return out;
}

nlohmann::json find(const std::vector<nlohmann::json>& lines, std::string_view op) {
    for (const auto& line : lines)
        if (line.value("op", std::string()) == op) return line;
    return nullptr;
}

std::vector<nlohmann::json> find_all(const std::vector<nlohmann::json>& lines,
                                     std::string_view op) {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines)
        if (line.value("op", std::string()) == op) out.push_back(line);
    return out;
}

}  // namespace vellmora::testing
