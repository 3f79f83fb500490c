// Text laid out over the real fonts: lines that fit their width, wrapping at
// blanks only, and texts of any length drawn with what ImGui can index.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <string>

#include "fonts.h"
#include "form/rich_text.h"
#include "rich_text_view.h"
#include "text_box_view.h"
#include "text_fit.h"

namespace vellmora::window {
namespace {

// Gives each test its own ImGui context and fonts, with no window or renderer. The context is a
// member declared before the fonts, so it exists when SetUp makes them and outlives them at the
// end.
class TextLayout : public ::testing::Test {
protected:
    struct Context {
        Context() {
            ImGui::CreateContext();
            ImGuiIO& io = ImGui::GetIO();
            // Without a file name ImGui neither reads nor writes its settings file, so no window
            // layout carries over between runs.
            io.IniFilename = nullptr;
            // A platform backend would normally set these two; ImGui::NewFrame needs a valid
            // display size and a time step above zero.
            io.DisplaySize = ImVec2(1280, 720);
            io.DeltaTime = 1.0f / 60;
        }
        ~Context() { ImGui::DestroyContext(); }
    };

    // The eight pairs of size and style are requested between two calls of prepare, so that the
    // second call sees all the requests.
    void SetUp() override {
        fonts_ = std::make_unique<Fonts>(log_);
        fonts_->prepare(20);
        // Every size and style, as a screen that draws them all asks for.
        for (FontSize size : {FontSize::small, FontSize::normal, FontSize::large, FontSize::big})
            for (bool bold : {false, true}) fonts_->get(size, bold);
        fonts_->prepare(20);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the pixels makes ImGui build the font atlas, which has to be done before
        // NewFrame. The pixels themselves are not used.
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    // Drops the fonts while the context is still alive.
    void TearDown() override { fonts_.reset(); }

    ImFont& normal() { return *fonts_->get(FontSize::normal); }

    Log log_;
    Context context_;
    std::unique_ptr<Fonts> fonts_;
};

const std::string about_line =
    "Vellmora 0.1.0 is built on the Orvane game engine 1.4.0, free software under the GNU "
    "Lesser General Public License, version 2.1 or later (LGPL-2.1+).";

// The text as it was, from what the box shows: added breaks dropped, a break
// that stands for a blank turned back into it.
std::string unwrapped(const WrappedText& wrapped, const std::string& original) {
    // Undoes the wrapping one byte at a time. For "a b" shown as "a\nb", the break at 1 maps to a
    // blank in the original and becomes one again, while a newline that the original had stays.
    std::string text;
    for (std::size_t i = 0; i < wrapped.shown.size(); ++i) {
        // The added positions index the shown text, not the original, and must be in ascending
        // order for the binary search.
        if (std::binary_search(wrapped.added.begin(), wrapped.added.end(), i)) continue;
        char c = wrapped.shown[i];
        if (c == '\n' && original[wrapped.original_offset(i)] == ' ') c = ' ';
        text += c;
    }
    return text;
}

TEST_F(TextLayout, WrapsAtBlanksOnlyAndEveryLineFitsItsWidth) {
    const std::string text =
        about_line + "\nThe engine's license notice (LICENSE.txt, COPYING.LESSER).";
    // From the width of the longest word up.
    for (float width = 200; width <= 900; width += 7) {
        SCOPED_TRACE(width);
        WrappedText wrapped = wrap_at_blanks(normal(), 20, text, width);
        EXPECT_TRUE(wrapped.added.empty());  // every word fits a line
        EXPECT_EQ(unwrapped(wrapped, text), text);
        std::size_t start = 0;
        int lines = 0;
        // Using <= lets an empty last line count too. For "a\nb" the starts are 0, 2 and then 4,
        // which is past the size of 3, so two lines are counted.
        while (start <= wrapped.shown.size()) {
            std::size_t end = wrapped.shown.find('\n', start);
            if (end == std::string::npos) end = wrapped.shown.size();
            std::string line = wrapped.shown.substr(start, end - start);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();  // trailing blanks are unseen
            EXPECT_LE(line_width(normal(), 20, line), width) << line;
            EXPECT_FALSE(line.ends_with("2.")) << "\"2.1\" was split";
            ++lines;
            start = end + 1;
        }
        EXPECT_EQ(lines, wrapped.lines);
    }
}

// No blank lies within the 300 letters, so the breaks there stand for nothing in the original and
// must be listed as added; otherwise unwrapped would keep them.
TEST_F(TextLayout, AWordWiderThanTheLineIsCutWithAddedBreaksThatCopyingLeavesOut) {
    const std::string text = "name: " + std::string(300, 'W') + " end";
    WrappedText wrapped = wrap_at_blanks(normal(), 20, text, 200);
    EXPECT_FALSE(wrapped.added.empty());
    EXPECT_EQ(unwrapped(wrapped, text), text);
    for (std::size_t at : wrapped.added) EXPECT_EQ(wrapped.shown[at], '\n');
    // The position just past the last shown byte must map to the end of the original, however many
    // breaks were added before it.
    EXPECT_EQ(wrapped.original_offset(wrapped.shown.size()), text.size());
}

// The last argument limits the wrapping to 10 lines. The result may run one line over, which shows
// that the box is overfull, but must say that it is incomplete and hold only a small part of the
// two million bytes.
TEST_F(TextLayout, WrappingToBeMeasuredStopsPastTheLinesTheBoxHolds) {
    const std::string text(2'000'000, 'x');
    WrappedText wrapped = wrap_at_blanks(normal(), 20, text, 300, 10);
    EXPECT_FALSE(wrapped.complete);
    EXPECT_LE(wrapped.lines, 11);
    EXPECT_LT(wrapped.shown.size(), 10'000u);
}

// Tries three widths: just enough for the large size, just enough for the small one, and half of
// that. The text may lose characters only in the last case.
TEST_F(TextLayout, ALineShrinksToTheSmallSizeAndIsCutOnlyPastIt) {
    const std::string text = "This build has no world address (world.json missing).";
    const float at_large = line_width(*fonts_->get(FontSize::large), 23, text);
    const float at_small = line_width(*fonts_->get(FontSize::small), 16, text);

    FittedLine roomy = fit_line(*fonts_, FontSize::large, false, text, at_large + 1);
    EXPECT_EQ(roomy.size, FontSize::large);
    EXPECT_FALSE(roomy.cut);

    FittedLine smaller = fit_line(*fonts_, FontSize::large, false, text, at_small + 1);
    EXPECT_EQ(smaller.size, FontSize::small);
    EXPECT_FALSE(smaller.cut);
    EXPECT_EQ(smaller.text, text);

    FittedLine cut = fit_line(*fonts_, FontSize::large, false, text, at_small / 2);
    EXPECT_EQ(cut.size, FontSize::small);
    EXPECT_TRUE(cut.cut);
    // The appended bytes are an ellipsis in UTF-8. The cut text does not include it, so the cut
    // has to leave room for it.
    EXPECT_LE(line_width(*cut.font, cut.px, std::string(cut.text) + "\xE2\x80\xA6"), at_small / 2);
}

TEST_F(TextLayout, MeasuringStopsSoonAfterTheLimit) {
    const std::string text(5'000'000, 'm');
    // With a limit, the result is exact only up to that limit. Beyond it, the result just says
    // that the text is wider, here by less than 20 pixels.
    const float width = line_width(normal(), 20, text, 500);
    EXPECT_GT(width, 500);
    EXPECT_LT(width, 500 + 20);
    // Each letter here takes two bytes, so an answer of 1 would split one.
    EXPECT_EQ(fitting_bytes(normal(), 20, "\xD0\x96\xD0\x96", 1), 0u);  // never half a character
}

// A player selects the whole text of a box and copies it: the copy is the
// text as it was, not as it was wrapped.
TEST_F(TextLayout, CopyingFromATextBoxGivesTheTextWithoutItsWrapping) {
    // Brings together the three kinds of break: at blanks, in the original text, and inside a word
    // too wide for the 400 pixel box.
    const std::string text = about_line + "\n\n" + std::string(120, 'W') + " end.";
    ImGuiIO& io = ImGui::GetIO();
    // ImGui finds its shortcut keys through this map, which a platform backend would fill; the
    // values are indexes into KeysDown.
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    TextBoxView box;
    const std::array<ImFont*, 1> font{fonts_->get(FontSize::normal)};
    // Draws one whole frame. The box and its id stay the same from call to call, so focus and
    // selection last between frames.
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1280, 720));
        ImGui::Begin("copy", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorScreenPos(ImVec2(10, 10));
        box.draw("##box", text, ImVec2(400, 600), font, IM_COL32_WHITE);
        ImGui::End();
        ImGui::Render();
    };
    // The first frame puts the window in place, since ImGui decides what the mouse is over from
    // the windows it already knows. The press and release inside the box then give it the focus.
    frame();
    io.MousePos = ImVec2(100, 50);
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    // Ctrl stays down through both shortcuts, A to select everything and C to copy. Each key goes
    // down for one frame, as ImGui acts when it sees a key newly pressed.
    io.KeyCtrl = true;
    io.KeysDown['A'] = true;
    frame();
    io.KeysDown['A'] = false;
    io.KeysDown['C'] = true;
    frame();
    io.KeysDown['C'] = false;
    io.KeyCtrl = false;
    frame();
    // Has to come first, because a string cannot be made from a null pointer.
    ASSERT_NE(ImGui::GetClipboardText(), nullptr);
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), text);
}

// ImGui indexes one draw list's vertices in 16 bits: a text whose every
// glyph were drawn would stop the program in ImGui::Render.
struct LongText {
    std::string name;
    std::string text;
};

// Prints only the name, which keeps a megabyte of text out of the test output.
std::ostream& operator<<(std::ostream& out, const LongText& c) { return out << c.name; }

// Takes WithParamInterface instead of TestWithParam, because TextLayout already brings in the test
// base class.
class LongTextIsDrawn : public TextLayout, public ::testing::WithParamInterface<LongText> {};

// A glyph takes four vertices, so 16 bits cover at most 16,384 glyphs; 50,000 drawn in full would
// need 200,000 vertices. Each way of drawing must therefore leave out what cannot be seen.
TEST_P(LongTextIsDrawn, InTextBoxesRichTextAndLinesWithinImGuisIndexRange) {
    const std::string& text = GetParam().text;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1280, 720));
    ImGui::Begin("long", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList& list = *ImGui::GetWindowDrawList();

    TextBoxView box;
    const std::array<ImFont*, 2> sizes{fonts_->get(FontSize::normal), fonts_->get(FontSize::small)};
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    EXPECT_FALSE(box.draw("##box", text, ImVec2(600, 300), sizes, IM_COL32_WHITE));

    // The text is placed inside nested tags with a second line after them, so the long part is
    // styled and is not the end of the content.
    form::RichText rich =
        form::parse_rich_text("<b><big>" + text + "</big></b>\n<small>world</small>");
    EXPECT_FALSE(draw_rich_text(list, rich, {ImVec2(10, 350), ImVec2(600, 450)}, 20, *fonts_,
                                IM_COL32_WHITE));

    FittedLine line = fit_line(*fonts_, FontSize::large, false, text, 600);
    EXPECT_TRUE(line.cut);
    draw_fitted_line(list, line, ImVec2(10, 500), IM_COL32_WHITE);

    ImGui::End();
    // Checked before Render, so that a list grown too long is reported as a failed expectation
    // before ImGui's own assertion can stop the program.
    EXPECT_LT(list._VtxCurrentIdx, 1u << 16);
    EXPECT_LT(list.VtxBuffer.Size, 1 << 16);
    ImGui::Render();  // ImGui's own check of the index range
}

// Each text is long in its own way: a single word with no blank to break at, 10,000 short words,
// and 142,858 short lines.
INSTANTIATE_TEST_SUITE_P(Texts, LongTextIsDrawn,
                         ::testing::Values(LongText{"one_word_of_50000", std::string(50'000, 'x')},
                                           LongText{"words_of_50000",
                                                    [] {
                                                        std::string words;
                                                        while (words.size() < 50'000)
                                                            words += "word ";
                                                        return words;
                                                    }()},
                                           LongText{"lines_of_a_megabyte",
                                                    [] {
                                                        std::string lines;
                                                        while (lines.size() < 1'000'000)
                                                            lines += "a line\n";
                                                        return lines;
                                                    }()}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vellmora::window
