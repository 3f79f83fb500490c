#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace vellmora {
namespace {

// Owns one descriptor; the menu only ever reads whole files, so no
// buffering layer is needed on top of read(2).
class FdInputFile final : public InputFile {
public:
    explicit FdInputFile(int fd) : fd_(fd) {}
    ~FdInputFile() override { ::close(fd_); }
    FdInputFile(const FdInputFile&) = delete;
    FdInputFile& operator=(const FdInputFile&) = delete;

    std::optional<std::string> read_all() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        if (static_cast<std::uintmax_t>(st.st_size) > max_input_file_size) return std::nullopt;
        if (::lseek(fd_, 0, SEEK_SET) < 0) return std::nullopt;

        std::string text;
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[64 * 1024];
        // The file may grow while it is read; the limit holds all the same.
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::nullopt;
            }
            if (text.size() + static_cast<size_t>(got) > max_input_file_size) return std::nullopt;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<InputFile> open_input_file(const std::string& path) {
    // A path with an embedded NUL would silently name a different file.
    if (path.find('\0') != std::string::npos) return nullptr;
    // Non-blocking so that a FIFO without a writer cannot hang the open;
    // anything but a regular file is then refused before a read can block.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FdInputFile>(fd);
}

}  // namespace vellmora
