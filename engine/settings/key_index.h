// Finds the line of a settings file that holds a key, keeping no copy of any
// key: an open-addressing table of line offsets into the file's text, each
// slot keyed by the key its line has. Five bytes a slot and at most three
// slots for every two settings, so that a big file costs little more than its
// own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vellmora {

class KeyIndex {
public:
    KeyIndex() = default;
    // Room for `most` keys; noting more than that is not allowed.
    explicit KeyIndex(std::size_t most);

    // A setting line: its offset in the text and its key.
    struct Setting {
        std::uint32_t at;
        std::string_view key;
    };
    // Notes the setting lines of `text`, in their order: a key noted before
    // then points at its later line. The more lines at once the better (up to
    // a few dozen): the table's memory is asked for all of them before any is
    // used, so that their cache misses overlap.
    void note(std::string_view text, std::span<const Setting> lines);

    // The slot holding `key` (which must have the form of a key), if any.
    std::optional<std::size_t> find(std::string_view text, std::string_view key) const;

    std::size_t slot_count() const { return slots_.size(); }
    // The offset of the line in a slot; nothing for an empty slot.
    std::optional<std::uint32_t> line(std::size_t slot) const;

private:
    static constexpr std::uint32_t empty = UINT32_MAX;  // no offset of a file we load
    struct Place {
        std::size_t slot;  // where the search for the key starts
        std::uint8_t tag;
    };
    Place place(std::string_view key) const;
    std::size_t next(std::size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

    std::vector<std::uint32_t> slots_;
    // Eight more bits of each slot's key's hash: a probe reads a line of the
    // text, far away in memory, only for one key in 256 that is not its own.
    std::vector<std::uint8_t> tags_;
};

}  // namespace vellmora
