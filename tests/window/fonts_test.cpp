// The fonts hold every character in use, each from the first installed font
// that has it, and rasterise again only when the characters or the scale
// call for it.
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "host_harness.h"
#include "sdl_handles.h"

namespace vellmora::window {
namespace {

using testing::TempDir;

// ImGui's context lives around the fonts, which hand it their atlas.
class FontsTest : public ::testing::Test {
protected:
    struct Context {
        Context() {
            ImGui::CreateContext();
            ImGui::GetIO().IniFilename = nullptr;
        }
        ~Context() { ImGui::DestroyContext(); }
    };

    Fonts& fonts() {
        if (!fonts_) fonts_ = std::make_unique<Fonts>(log_);
        return *fonts_;
    }

    // Every character of the text, as ImGui would draw it at the normal size.
    std::vector<char32_t> characters(std::string_view utf8) {
        std::vector<char32_t> out;
        const char* at = utf8.data();
        const char* end = at + utf8.size();
        while (at < end) {
            unsigned int c = 0;
            at += ImTextCharFromUtf8(&c, at, end);
            out.push_back(c);
        }
        return out;
    }

    Log log_;
    Context context_;
    std::unique_ptr<Fonts> fonts_;  // before the context goes
    void TearDown() override { fonts_.reset(); }
};

struct Script {
    std::string name;
    std::string text;
    bool needs_extra_font;  // beyond fonts-dejavu-core
};

std::ostream& operator<<(std::ostream& out, const Script& s) { return out << s.name; }

class PlayerNameInScript : public FontsTest, public ::testing::WithParamInterface<Script> {};

TEST_P(PlayerNameInScript, IsDrawnWithRealGlyphs) {
    const Script& script = GetParam();
    if (script.needs_extra_font) {
        FcInit();
        Log quiet;
        FontFaces faces({"DejaVu Sans"}, quiet);
        bool installed = true;
        for (char32_t c : characters(script.text)) installed = installed && faces.face_for(0, c);
        if (!installed) GTEST_SKIP() << "no installed font holds " << script.name;
    }
    fonts().note(script.text);
    ASSERT_TRUE(fonts().prepare(20));
    for (bool bold : {false, true}) {
        for (FontSize size : {FontSize::small, FontSize::normal, FontSize::big}) {
            ImFont* font = fonts().get(size, bold);
            for (char32_t c : characters(script.text)) {
                EXPECT_TRUE(fonts().draws(c)) << std::hex << static_cast<unsigned>(c);
                const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
                ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(c);
                if (c != U' ') {
                    EXPECT_TRUE(glyph->Visible) << std::hex << static_cast<unsigned>(c);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlayerNameInScript,
                         ::testing::Values(Script{"cyrillic", "Светлана Жукова", false},
                                           Script{"greek", "Αλέξανδρος Ψαράς", false},
                                           Script{"latin_extended", "Ștefan Țurcanu", false},
                                           Script{"japanese", "さくら 山田", true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FontsTest, ACharacterNoFontHoldsIsTheReplacementBoxNeverAQuestionMark) {
    const std::string unheld = "\xEF\xB7\x90";      // U+FDD0, a noncharacter
    const std::string astral = "\xF0\x9F\x98\x80";  // U+1F600: past what ImGui's 16 bits hold
    fonts().note(unheld + astral);
    fonts().prepare(20);
    EXPECT_FALSE(fonts().draws(0xFDD0));
    EXPECT_FALSE(fonts().draws(0x1F600));
    ImFont* font = fonts().get(FontSize::normal);
    EXPECT_EQ(font->FallbackChar, 0xFFFD);
    ASSERT_NE(font->FindGlyphNoFallback(0xFFFD), nullptr);
    EXPECT_EQ(font->FindGlyph(0xFDD0), font->FindGlyph(0xFFFD));
}

TEST_F(FontsTest, RasterisesAgainOnlyForNewCharactersOrANewScale) {
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_FALSE(fonts().prepare(20));
    fonts().note("Play, Sign up");  // already held
    EXPECT_FALSE(fonts().prepare(20));
    fonts().note("Жанна");
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_TRUE(fonts().draws(U'Ж'));
    EXPECT_FALSE(fonts().prepare(20.4f));  // close enough to be drawn scaled
    EXPECT_TRUE(fonts().prepare(31));
    EXPECT_EQ(fonts().normal_px(), 31);
    // A scale seen a moment ago is still rasterised.
    EXPECT_FALSE(fonts().prepare(20));
    EXPECT_EQ(fonts().normal_px(), 20);
    EXPECT_EQ(fonts().get(FontSize::normal)->FontSize, 20);
    fonts().get(FontSize::big);  // asked for: it joins at the next prepare
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_EQ(fonts().get(FontSize::big)->FontSize, 30);
}

// A scale holds only the sizes and styles a frame asked for; one asked for
// later stands in with a built font and joins that scale alone.
TEST_F(FontsTest, ANewScaleBuildsOnlyTheAskedSizesAndAddsAnotherWhenAsked) {
    ASSERT_TRUE(fonts().prepare(20));
    EXPECT_TRUE(fonts().built(FontSize::normal));
    for (FontSize size : {FontSize::small, FontSize::large, FontSize::big})
        EXPECT_FALSE(fonts().built(size)) << static_cast<int>(size);
    EXPECT_FALSE(fonts().built(FontSize::normal, true));
    ImFontAtlas* at_20 = fonts().get(FontSize::normal)->ContainerAtlas;
    const int fonts_at_20 = at_20->Fonts.Size;

    // Never null: a built font stands in until the next prepare.
    ImFont* stand_in = fonts().get(FontSize::big, true);
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(stand_in->ContainerAtlas, at_20);
    EXPECT_TRUE(fonts().prepare(20));
    ASSERT_TRUE(fonts().built(FontSize::big, true));
    EXPECT_EQ(fonts().get(FontSize::big, true)->FontSize, 30);
    EXPECT_GT(at_20->Fonts.Size, fonts_at_20);
    EXPECT_FALSE(fonts().built(FontSize::small));
    EXPECT_FALSE(fonts().prepare(20));

    // The next scale starts with what the last frames drew, nothing more.
    fonts().get(FontSize::big, true);
    ASSERT_TRUE(fonts().prepare(31));
    EXPECT_TRUE(fonts().built(FontSize::big, true));
    EXPECT_FALSE(fonts().built(FontSize::small));
    EXPECT_FALSE(fonts().built(FontSize::large, true));
    fonts().get(FontSize::small);
    EXPECT_TRUE(fonts().prepare(31));
    EXPECT_TRUE(fonts().built(FontSize::small));
    // The scale before is left as it was until it asks for more itself.
    fonts().get(FontSize::big, true);
    EXPECT_FALSE(fonts().prepare(20));
    EXPECT_FALSE(fonts().built(FontSize::small));
}

// Each scale is an atlas of its own: a new one leaves the cached ones as
// they were, and a character new at one scale reaches the others when they
// are next drawn.
TEST_F(FontsTest, ANewScaleRasterisesOnlyItselfAndCachedScalesCatchUpWhenUsed) {
    fonts().get(FontSize::big, true);  // drawn at every scale
    ASSERT_TRUE(fonts().prepare(20));
    ImFontAtlas* at_20 = fonts().get(FontSize::normal)->ContainerAtlas;
    const int fonts_at_20 = at_20->Fonts.Size;
    fonts().get(FontSize::big, true);
    ASSERT_TRUE(fonts().prepare(31));
    EXPECT_EQ(ImGui::GetIO().Fonts, fonts().get(FontSize::normal)->ContainerAtlas);
    EXPECT_EQ(at_20->Fonts.Size, fonts_at_20);
    for (const ImFont* font : at_20->Fonts) EXPECT_LE(font->FontSize, 30);

    fonts().note("Жанна");
    EXPECT_TRUE(fonts().prepare(31));
    EXPECT_NE(fonts().get(FontSize::normal)->FindGlyphNoFallback(U'Ж'), nullptr);
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_EQ(ImGui::GetIO().Fonts, at_20);
    EXPECT_NE(fonts().get(FontSize::big, true)->FindGlyphNoFallback(U'Ж'), nullptr);
    EXPECT_FALSE(fonts().prepare(31));
    EXPECT_FALSE(fonts().prepare(20));
}

// Made into a texture, an atlas frees its pixels, and ImGui still counts it
// built: a frame begins without rasterising it again.
TEST_F(FontsTest, AnAtlasMadeATextureKeepsNoPixels) {
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(surface);
    RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer);
    {
        Fonts drawn_fonts(log_, renderer.get());
        for (float px : {20.0f, 31.0f, 20.0f}) {
            drawn_fonts.prepare(px);
            ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
            EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr);
            EXPECT_EQ(atlas.TexPixelsRGBA32, nullptr);
            EXPECT_NE(atlas.TexID, nullptr);
            EXPECT_TRUE(atlas.IsBuilt());
        }
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(64, 64);
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImGui::TextUnformatted("abc");
        ImGui::Render();
        EXPECT_EQ(io.Fonts->TexPixelsAlpha8, nullptr);
        EXPECT_EQ(io.Fonts->TexPixelsRGBA32, nullptr);
    }
}

TEST_F(FontsTest, TypedAndPastedCharactersJoinTheAtlas) {
    fonts().prepare(20);
    ImGuiIO& io = ImGui::GetIO();
    io.AddInputCharactersUTF8("Я");
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_TRUE(fonts().draws(U'Я'));

    ImGui::SetClipboardText("Ωμέγα");
    ImGui::GetClipboardText();  // what a paste into a field does
    EXPECT_TRUE(fonts().prepare(20));
    EXPECT_TRUE(fonts().draws(U'Ω'));
}

// A font file that fontconfig knows but that no longer reads as a font.
TEST_F(FontsTest, AFontThatDoesNotLoadIsSkippedWithOneLogLine) {
    TempDir dir;
    const auto fonts_dir = dir.path() / "fonts";
    std::filesystem::create_directories(fonts_dir);
    const auto broken = fonts_dir / "Broken.ttf";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", broken);
    testing::write_file(dir.file("fonts.conf"), "<?xml version=\"1.0\"?><fontconfig><dir>" +
                                                    fonts_dir.string() + "</dir><cachedir>" +
                                                    (dir.path() / "cache").string() +
                                                    "</cachedir></fontconfig>");
    setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1);
    ASSERT_TRUE(FcInit());  // fontconfig reads the folder while the file is whole
    unsetenv("FONTCONFIG_FILE");
    testing::write_file(broken, "not a font any more");

    Log log(dir.file("host.log"));
    {
        Fonts broken_fonts(log);
        broken_fonts.note("abc");
        broken_fonts.prepare(20);
        broken_fonts.prepare(31);
        // ImGui's own font stands in, and draws; it has no replacement
        // character, so a box is drawn for it.
        ImFont* font = broken_fonts.get(FontSize::normal);
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->FindGlyphNoFallback(0xFFFD), nullptr);
        EXPECT_EQ(font->FallbackChar, 0xFFFD);
    }
    const auto lines = testing::lines_starting(testing::read_file(dir.file("host.log")),
                                               "fonts: skipping " + broken.string());
    EXPECT_EQ(lines.size(), 1u) << testing::read_file(dir.file("host.log"));
}

}  // namespace
}  // namespace vellmora::window
