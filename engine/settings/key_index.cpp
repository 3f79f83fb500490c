#include "settings/key_index.h"

#include <algorithm>
#include <functional>

#include "settings/settings_line.h"

namespace vellmora {

// Linear probing stays short at two thirds full, and a table never fills, so
// every probe ends at an empty slot.
KeyIndex::KeyIndex(std::size_t most)
    : slots_(most == 0 ? 0 : most + most / 2 + 1, empty), tags_(slots_.size()) {}

KeyIndex::Place KeyIndex::place(std::string_view key) const {
    // The hash's high half scaled to the table (no power-of-two size needed,
    // so the table is no bigger than the settings ask for); its low byte is
    // the tag.
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    return {static_cast<std::size_t>(((hash >> 32) * slots_.size()) >> 32),
            static_cast<std::uint8_t>(hash)};
}

void KeyIndex::note(std::string_view text, std::span<const Setting> lines) {
    constexpr std::size_t batch = 16;
    Place places[batch];
    for (std::size_t first = 0; first < lines.size(); first += batch) {
        const std::span<const Setting> some =
            lines.subspan(first, std::min(batch, lines.size() - first));
        for (std::size_t i = 0; i < some.size(); ++i) {
            places[i] = place(some[i].key);
            __builtin_prefetch(&slots_[places[i].slot], 1);
            __builtin_prefetch(&tags_[places[i].slot], 1);
        }
        for (std::size_t i = 0; i < some.size(); ++i) {
            for (std::size_t slot = places[i].slot;; slot = next(slot)) {
                std::uint32_t& held = slots_[slot];
                if (held == empty || (tags_[slot] == places[i].tag &&
                                      settings_line::has_key(text, held, some[i].key))) {
                    held = some[i].at;
                    tags_[slot] = places[i].tag;
                    break;
                }
            }
        }
    }
}

std::optional<std::size_t> KeyIndex::find(std::string_view text, std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const Place place = this->place(key);
    for (std::size_t slot = place.slot;; slot = next(slot)) {
        const std::uint32_t held = slots_[slot];
        if (held == empty) return std::nullopt;
        if (tags_[slot] == place.tag && settings_line::has_key(text, held, key)) return slot;
    }
}

std::optional<std::uint32_t> KeyIndex::line(std::size_t slot) const {
    const std::uint32_t held = slots_[slot];
    if (held == empty) return std::nullopt;
    return held;
}

}  // namespace vellmora
