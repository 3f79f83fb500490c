/*
 * Runs open_in_browser against real child processes. VELLMORA_BROWSER names a test script as the
 * opener, and BROWSER_LOG names the file in which the script records its arguments. An empty
 * result means the opener was started, and a text is the error message. Since the opener is
 * detached, tests wait for the file to see what it received, and use waitpid to see whether a
 * child was left behind.
 */
#include "browser.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "test_files.h"

namespace vellmora::testing {
namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not stay
        // valid after the change.
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, since an empty value is not the
        // same as an absent one.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The opener runs detached, so its record may appear a little later.
std::optional<std::string> wait_for_file(const std::string& path) {
    // Gives up after 1000 waits of 10 ms, about ten seconds, and returns nothing.
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path)) return read_file(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(Browser, AddressReachesOpenerAsOneArgumentUntouched) {
    const std::string urls[] = {
        "https://example.org/sign-up",
        "https://example.org/a b;c&d|e",
        "$(touch /tmp/should-not-exist) `id` \"'\\*",
        "not-an-option-either --help",
    };
    for (const std::string& url : urls) {
        TempDir dir;
        const std::string log = dir.file("args");
        ScopedEnv browser("VELLMORA_BROWSER", TEST_BROWSER_SCRIPT);
        ScopedEnv where("BROWSER_LOG", log);
        EXPECT_EQ(open_in_browser(url), std::nullopt);
        // The leading 1 is the number of arguments. An address split at its spaces or expanded by
        // a shell would change the count or the text.
        EXPECT_EQ(wait_for_file(log), "1\n" + url + "\n");
    }
}

TEST(Browser, LeavesNoChildToReap) {
    TempDir dir;
    ScopedEnv browser("VELLMORA_BROWSER", TEST_BROWSER_SCRIPT);
    ScopedEnv where("BROWSER_LOG", dir.file("args"));
    ASSERT_EQ(open_in_browser("https://example.org/"), std::nullopt);
    // With WNOHANG, 0 would mean a child is still running and a positive number one that had
    // ended. Only -1 with ECHILD shows that there is no child at all.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // Lets the detached opener write its file before the temporary folder is removed.
    wait_for_file(dir.file("args"));
}

TEST(Browser, MissingOpenerGivesMessageWithoutAddress) {
    ScopedEnv browser("VELLMORA_BROWSER", "/nonexistent/opener");
    const auto error = open_in_browser("https://secret.example.org/token");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error,
              "Could not start the web browser (/nonexistent/opener): No such file or "
              "directory");
    EXPECT_EQ(error->find("secret"), std::string::npos);
}

TEST(Browser, AddressWithNulIsRefusedNotCut) {
    TempDir dir;
    ScopedEnv browser("VELLMORA_BROWSER", TEST_BROWSER_SCRIPT);
    ScopedEnv where("BROWSER_LOG", dir.file("args"));
    // The length 37 covers both addresses of 18 characters and the NUL between them. Without it
    // the view would end at the NUL and the case would not be tested.
    const auto error =
        open_in_browser(std::string_view("https://a.example/\0https://b.example/", 37));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->find("example"), std::string::npos) << *error;
}

// The opener takes no end-of-options marker that every version honours, so
// an address it would read as an option is refused before anything starts.
TEST(Browser, AddressThatLooksLikeAnOptionIsRefusedWithoutStartingTheOpener) {
    for (const std::string url : {"--help", "-", "-n https://example.org/", "--"}) {
        TempDir dir;
        ScopedEnv browser("VELLMORA_BROWSER", TEST_BROWSER_SCRIPT);
        ScopedEnv where("BROWSER_LOG", dir.file("args"));
        const auto error = open_in_browser(url);
        ASSERT_TRUE(error.has_value()) << url;
        EXPECT_EQ(*error,
                  "Could not start the web browser (" + std::string(TEST_BROWSER_SCRIPT) +
                      "): the address starts with '-', which the opener would take as an option")
            << url;
        // Refused before any child was made: there is none to reap.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << url;
        // Gives an opener started by mistake time to write its file; an immediate check could pass
        // too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(std::filesystem::exists(dir.file("args"))) << url;
    }
}

}  // namespace
}  // namespace vellmora::testing
