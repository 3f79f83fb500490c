// Files the engine reads on the menu's behalf that never end or never answer:
// a FIFO a writer holds open, a device, a huge file. Each call runs in a child
// with a time limit, so a regression fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "input_file.h"
#include "menu_module.h"
#include "test_files.h"

namespace vellmora::testing {
namespace {

using ScratchDir = TempDir;

// Runs `body` in a child and gives its exit status, or nothing when it had
// not ended after `limit` (the child is then killed).
std::optional<int> exit_status_within(const std::function<int()>& body,
                                      std::chrono::milliseconds limit) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A FIFO with a writer that holds it open and never writes: a reader that
// waits for its end waits for ever.
class HeldFifo {
public:
    explicit HeldFifo(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) return;
        // Opening for reading and writing does not wait for a reader.
        writer_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~HeldFifo() {
        if (writer_ >= 0) ::close(writer_);
    }
    HeldFifo(const HeldFifo&) = delete;
    HeldFifo& operator=(const HeldFifo&) = delete;
    bool ready() const { return writer_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int writer_ = -1;
};

constexpr auto limit = std::chrono::seconds(10);

// What the menu gets for world.json: 0 when the file gives no text (the menu
// then has the empty configuration), 1 when it gives text.
int gives_text(const std::string& path) {
    auto file = open_input_file(path);
    if (!file) return 0;
    return file->read_all() ? 1 : 0;
}

struct EndlessInput {
    const char* name;
    // Gives the path to read; `fifo` holds what must stay open meanwhile.
    std::function<std::string(const ScratchDir&, std::optional<HeldFifo>& fifo)> arrange;
};

std::ostream& operator<<(std::ostream& out, const EndlessInput& input) { return out << input.name; }

class InputThatDoesNotEnd : public ::testing::TestWithParam<EndlessInput> {};

TEST_P(InputThatDoesNotEnd, GivesNoTextAndReturnsAtOnce) {
    ScratchDir dir;
    std::optional<HeldFifo> fifo;
    const std::string path = GetParam().arrange(dir, fifo);
    ASSERT_TRUE(!fifo || fifo->ready());
    EXPECT_EQ(exit_status_within([&] { return gives_text(path); }, limit), 0);
}

std::string device(const char* path) { return path; }

INSTANTIATE_TEST_SUITE_P(
    Files, InputThatDoesNotEnd,
    ::testing::Values(EndlessInput{"fifo_held_open",
                                   [](const ScratchDir& dir, std::optional<HeldFifo>& fifo) {
                                       fifo.emplace(dir.file("world.json"));
                                       return fifo->path();
                                   }},
                      EndlessInput{"zero_device",
                                   [](const ScratchDir&, std::optional<HeldFifo>&) {
                                       return device("/dev/zero");
                                   }},
                      EndlessInput{"random_device",
                                   [](const ScratchDir&, std::optional<HeldFifo>&) {
                                       return device("/dev/urandom");
                                   }},
                      // Sparse, so it costs no disk: one byte over the limit.
                      EndlessInput{"file_over_the_limit",
                                   [](const ScratchDir& dir, std::optional<HeldFifo>&) {
                                       const std::string path = dir.file("world.json");
                                       vellmora::testing::write_file(path, "{}");
                                       if (::truncate(path.c_str(), max_input_file_size + 1) != 0)
                                           std::abort();
                                       return path;
                                   }}),
    [](const auto& info) { return info.param.name; });

TEST(InputAtTheLimit, IsReadWhole) {
    ScratchDir dir;
    const std::string path = dir.file("world.json");
    const std::string text(max_input_file_size, ' ');
    vellmora::testing::write_file(path, text);
    auto file = open_input_file(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->read_all(), text);
}

// The start-up rule: a menu file that is a FIFO or a device does not open,
// and the engine says so instead of waiting in the loader.
TEST(MenuFileThatIsNotARegularFile, DoesNotOpenAndIsLogged) {
    ScratchDir dir;
    HeldFifo fifo(dir.file("init.so"));
    ASSERT_TRUE(fifo.ready());
    for (const std::string& path : {fifo.path(), std::string("/dev/zero")}) {
        const auto opened = exit_status_within(
            [&] {
                auto result = MenuModule::open(path);
                const auto* failure = std::get_if<MenuModule::Failure>(&result);
                if (!failure) return 1;
                return failure->log ==
                               "Could not open the menu file " + path + ": not a regular file"
                           ? 0
                           : 2;
            },
            limit);
        EXPECT_EQ(opened, 0) << path;
    }
}

}  // namespace
}  // namespace vellmora::testing
