// A buffer for a typed password, of any length. Whenever it grows, the old
// bytes are overwritten before their memory is given back, so no copy of the
// text is left behind in freed memory; it is overwritten when wiped and when
// destroyed as well.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vellmora::window {

class SecretBuffer {
public:
    // Bytes, the final NUL included, that a new buffer holds before it grows.
    static constexpr std::size_t initial_capacity = 64;

    SecretBuffer();
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    ~SecretBuffer();

    // A NUL-terminated text of at most capacity() - 1 bytes.
    char* data() { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return bytes_.get(); }

    // Makes room for at least `bytes` (the NUL included), keeping the text.
    void reserve(std::size_t bytes);
    void assign(std::string_view text);
    void wipe();

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

}  // namespace vellmora::window
