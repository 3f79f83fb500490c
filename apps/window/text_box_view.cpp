/*
 * Wraps a text for a read-only ImGui field, picks the font it is shown in, and undoes the added
 * line breaks when the player copies from it. TextBoxView::draw wraps again only when its fonts,
 * width or text change, and otherwise draws the stored result. Around the field it points the
 * file's `copying_` variables at its own text; ImGui calls set_clipboard from inside the field,
 * which uses them and WrappedText::original_offset to find the same stretch of the source. They
 * are plain globals, so one box is drawn at a time.
 */
#include "text_box_view.h"

#include <imgui_internal.h>

#include <algorithm>

#include "text_fit.h"

namespace vellmora::window {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The text box whose field is being drawn, so that a copy from it can give
// the original text.
const WrappedText* copying_from = nullptr;
const std::string* copying_source = nullptr;
ImGuiID copying_id = 0;
void (*next_set_clipboard)(void*, const char*) = nullptr;

// ImGui calls this for copies from other fields too; their text passes through unchanged.
void set_clipboard(void* data, const char* text) {
    ImGuiContext& g = *GImGui;
    const ImGuiInputTextState& state = g.InputTextState;
    std::string original;
    if (copying_from != nullptr && state.ID == copying_id) {
        // What ImGui copies: the selection, or everything when none.
        const int begin =
            state.HasSelection() ? ImMin(state.Stb.select_start, state.Stb.select_end) : 0;
        const int end = state.HasSelection() ? ImMax(state.Stb.select_start, state.Stb.select_end)
                                             : state.CurLenW;
        const ImWchar* wide = state.TextW.Data;
        // ImGui's selection counts wide characters, the strings count UTF-8 bytes. With "b"
        // selected in "éb", `begin` is 1 and `end` 2, which become bytes 2 and 3.
        std::size_t from = ImTextCountUtf8BytesFromStr(wide, wide + begin);
        std::size_t to = from + ImTextCountUtf8BytesFromStr(wide + begin, wide + end);
        const WrappedText& wrapped = *copying_from;
        from = wrapped.original_offset(std::min(from, wrapped.shown.size()));
        to = wrapped.original_offset(std::min(to, wrapped.shown.size()));
        original = copying_source->substr(from, to - from);
        text = original.c_str();
    }
    // `original` is declared outside the block above so that its characters are still alive for
    // this call.
    if (next_set_clipboard != nullptr) next_set_clipboard(data, text);
}

}  // namespace

// Takes off one byte for each added break before the offset. "abcdef" cut after three letters is
// shown as "abc\ndef" with `added` {3}: offset 3, at the break, stays 3, and offset 4, the "d",
// becomes 3 as well.
std::size_t WrappedText::original_offset(std::size_t shown_offset) const {
    return shown_offset -
           static_cast<std::size_t>(std::lower_bound(added.begin(), added.end(), shown_offset) -
                                    added.begin());
}

WrappedText wrap_at_blanks(const ImFont& font, float px, std::string_view text, float width,
                           int max_lines) {
    WrappedText wrapped;
    wrapped.shown.reserve(text.size() + text.size() / 16);
    float x = 0;
    std::size_t i = 0;
    auto new_line = [&] {
        x = 0;
        ++wrapped.lines;
    };
    while (i < text.size()) {
        if (wrapped.lines > max_lines) {
            wrapped.complete = false;
            break;
        }
        if (text[i] == '\n') {
            wrapped.shown += '\n';
            new_line();
            ++i;
            continue;
        }
        // The blanks before the next word, then the word.
        std::size_t word = i;
        while (word < text.size() && blank(text[word])) ++word;
        std::size_t end = word;
        while (end < text.size() && !blank(text[end]) && text[end] != '\n') ++end;
        const std::string_view blanks = text.substr(i, word - i);
        std::string_view rest = text.substr(word, end - word);
        float blanks_width = line_width(font, px, blanks);
        float word_width = line_width(font, px, rest, width);
        // With width 100, x 60, a blank of 5 and a word of 50, the sum is 115 and the line wraps.
        // Blanks that start a line or end the text never cause a wrap.
        if (x > 0 && x + blanks_width + word_width > width && !blanks.empty() && !rest.empty()) {
            // Wrap at the last blank, which becomes the line break; any
            // blanks before it trail the line unseen.
            wrapped.shown.append(blanks.substr(0, blanks.size() - 1));
            // The break takes the place of one blank, so offsets do not shift and nothing goes
            // into `added`.
            wrapped.shown += '\n';
            new_line();
        } else {
            wrapped.shown.append(blanks);
            x += blanks_width;
        }
        // A word wider than the room left on an empty line is cut.
        while (!rest.empty()) {
            float room = width - x;
            if (word_width <= room) {
                wrapped.shown.append(rest);
                x += word_width;
                break;
            }
            std::size_t fits = fitting_bytes(font, px, rest, room);
            // On an empty line at least one character is taken even if too wide; otherwise the
            // loop would add breaks without end.
            if (fits == 0 && x == 0) {
                unsigned int character = 0;
                fits = static_cast<std::size_t>(std::max(
                    1, ImTextCharFromUtf8(&character, rest.data(), rest.data() + rest.size())));
            }
            wrapped.shown.append(rest.substr(0, fits));
            rest.remove_prefix(fits);
            // Recorded before the break is appended, so this is the break's own offset; as `shown`
            // only grows, the list stays sorted, which the binary search in original_offset needs.
            wrapped.added.push_back(wrapped.shown.size());
            wrapped.shown += '\n';
            new_line();
            if (wrapped.lines > max_lines) {
                wrapped.complete = false;
                return wrapped;
            }
            word_width = line_width(font, px, rest, width);
        }
        i = end;
    }
    return wrapped;
}

bool TextBoxView::draw(const char* id, std::string_view text, ImVec2 size,
                       std::span<ImFont* const> fonts, ImU32 color) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float inner_width = size.x - 2 * style.FramePadding.x;
    const float inner_height = size.y - 2 * style.FramePadding.y;
    // `fonts` must not be empty: its first and last entries are read at every draw.
    if (fonts.front() != first_font_ || fonts.back() != last_font_ || inner_width != width_ ||
        text != source_) {
        first_font_ = fonts.front();
        last_font_ = fonts.back();
        width_ = inner_width;
        source_.assign(text);
        fits_ = false;
        for (ImFont* font : fonts) {
            // The half pixel forgives rounding: 59.7 pixels at font size 20 count as three lines,
            // not two.
            const int room = static_cast<int>((inner_height + 0.5f) / font->FontSize);
            wrapped_ = wrap_at_blanks(*font, font->FontSize, text, inner_width, room);
            // Both tests are needed: a text whose last line break starts one line too many ends
            // the wrapping loop with `complete` still true.
            if (wrapped_.complete && wrapped_.lines <= room) {
                font_ = font;
                fits_ = true;
                break;
            }
        }
        // The scroll bar takes its width from the lines.
        if (!fits_) {
            // Wrapped again without a line limit, since the tries above may have stopped early and
            // a scrolling field needs the text to its end.
            font_ = fonts.front();
            wrapped_ =
                wrap_at_blanks(*font_, font_->FontSize, text, inner_width - style.ScrollbarSize);
        }
    }
    ImFont* font = font_;

    ImGuiIO& io = ImGui::GetIO();
    // Without this check the second draw would save set_clipboard as its own successor, and a copy
    // would call itself endlessly.
    if (io.SetClipboardTextFn != &set_clipboard) {
        next_set_clipboard = io.SetClipboardTextFn;
        io.SetClipboardTextFn = &set_clipboard;
    }
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    copying_from = &wrapped_;
    copying_source = &source_;
    // Computed under the same ID stack as the field below, so it matches the ID ImGui keeps in its
    // input state.
    copying_id = ImGui::GetID(id);
    // The field only reads the buffer: ReadOnly never writes to it. Tab
    // passes it by, from one field to type in to the next.
    ImGui::PushAllowKeyboardFocus(false);
    ImGui::InputTextMultiline(id, wrapped_.shown.data(), wrapped_.shown.size() + 1, size,
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::PopAllowKeyboardFocus();
    // Cleared so that a copy from another field is not mapped through this box's text, and no
    // pointer into this view outlives the draw.
    copying_from = nullptr;
    copying_source = nullptr;
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
    return fits_;
}

}  // namespace vellmora::window
