// A fixed buffer for a typed password. It never reallocates, so no copy of
// the text is left behind in freed memory, and it is overwritten when wiped
// and when destroyed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vellmora::window {

class SecretBuffer {
public:
    static constexpr std::size_t capacity = 256;  // bytes, the final NUL included

    SecretBuffer() = default;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    ~SecretBuffer() { wipe(); }

    char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::string_view view() const { return bytes_.data(); }
    void wipe();

private:
    std::array<char, capacity> bytes_{};
};

}  // namespace vellmora::window
