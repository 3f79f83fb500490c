// Scratch folders and whole-file reads and writes for tests.
#pragma once

#include <filesystem>
#include <string>

namespace vellmora::testing {

// A fresh empty folder, removed with everything in it when destroyed (even
// where a test took away its write permission).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Throws when the file cannot be written.
void write_file(const std::filesystem::path& path, const std::string& text);
// The empty text for a file that does not open.
std::string read_file(const std::filesystem::path& path);

// The built menu file, as the app's build names it.
std::filesystem::path menu_file();

}  // namespace vellmora::testing
