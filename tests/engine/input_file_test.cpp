/*
 * Checks which paths open_input_file accepts and what read_all returns for them. A path that
 * cannot be used gives a null pointer, and a file that opens but cannot be read gives no text.
 */
#include "input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_files.h"

namespace vellmora::testing {
namespace {

TEST(InputFile, MissingFileDoesNotOpen) {
    TempDir dir;
    EXPECT_EQ(open_input_file(dir.file("absent")), nullptr);
    EXPECT_EQ(open_input_file(""), nullptr);
}

TEST(InputFile, PathWithNulDoesNotOpenAnotherFile) {
    TempDir dir;
    write_file(dir.file("real"), "x");
    // The length 6 keeps the leading NUL. A C call would stop there and open the existing file
    // "real".
    EXPECT_EQ(open_input_file(dir.file("real") + std::string("\0.json", 6)), nullptr);
}

TEST(InputFile, FolderGivesNoText) {
    TempDir dir;
    auto file = open_input_file(dir.path().string());
    // A folder may be refused at opening or at reading; both are accepted.
    if (file) {
        EXPECT_EQ(file->read_all(), std::nullopt);
    }
}

TEST(InputFile, ReadsWholeFileByteForByte) {
    TempDir dir;
    std::string binary;
    // Makes 196615 bytes. As 7 is odd, the pattern runs through all 256 byte values, NUL included.
    for (int i = 0; i < 3 * 65536 + 7; ++i) binary += static_cast<char>(i * 7 % 256);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"text", "line\n"}, {"binary", binary}};
    for (const auto& [name, content] : cases) {
        write_file(dir.file(name), content);
        auto file = open_input_file(dir.file(name));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->read_all(), content) << name;
        // A second read must start from the beginning again.
        EXPECT_EQ(file->read_all(), content) << name << ", read again";
    }
}

TEST(InputFile, FifoWithoutWriterDoesNotHangAndDoesNotOpen) {
    TempDir dir;
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A plain blocking open for reading would wait here for a writer that never comes.
    EXPECT_EQ(open_input_file(path), nullptr);
}

}  // namespace
}  // namespace vellmora::testing
