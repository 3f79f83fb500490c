/*
 * Turns each fontconfig pattern into an ordered chain of candidate faces and finds the first one
 * that has a given character and opens in FreeType. The constructor collects just paths, face
 * indexes and character sets; face_for() has usable() load and test a file when the search first
 * reaches it. Chains share their candidates, so the verdict on a face holds for every family.
 * Faces and their bytes stay in place until the FontFaces object is destroyed, and returned
 * pointers are valid that long.
 */
#include "font_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

namespace vellmora::window {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Destroying a set also destroys its patterns, and with them the strings and character sets
// borrowed from those patterns.
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Character sets are reference counted, so this drops one reference, the counterpart of
// FcCharSetCopy.
struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

std::optional<std::vector<unsigned char>> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // yields an empty vector, which font_problem() turns down.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// ImGui's rasteriser stops the program on data it cannot use, so every face
// is tried here first, the way the rasteriser will open it: a scalable face
// with a Unicode character map.
std::optional<std::string> font_problem(const std::vector<unsigned char>& data, int index) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "FreeType does not start";
    std::optional<std::string> problem;
    FT_Face face = nullptr;
    if (data.empty() || FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()),
                                           index, &face) != 0)
        problem = "not a font FreeType reads";
    else if (!FT_IS_SCALABLE(face))
        problem = "a bitmap-only font, which cannot be drawn at any size";
    else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        problem = "no Unicode character map";
    // face is still null when the data was empty or did not open. It is closed before the library,
    // which would otherwise free it first.
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return problem;
}

}  // namespace

// Keeping the character set here lets a face be ruled out without opening its file. The state
// leaves unread once and does not change again.
struct FontFaces::Candidate {
    FontFace face;
    CharSet characters;
    enum class State { unread, usable, skipped } state = State::unread;
};

FontFaces::FontFaces(std::initializer_list<const char*> families, Log& log) : log_(log) {
    for (const char* family : families) {
        // Added before anything can fail, so positions match the order of families: if the first
        // pattern does not parse, the second is still at index 1.
        auto& chain = chains_.emplace_back();
        Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
        if (!pattern) continue;
        // FcFontSort expects both substitutions to have been made: the configured rules first,
        // then defaults for whatever is still unset.
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        // Trimmed: a font that adds no character to those before it is left
        // out.
        FontSet sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
        if (!sorted) continue;
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* characters = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
                continue;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
                characters == nullptr)
                continue;
            int index = 0;
            // The result is not checked because index keeps its 0, the first face, when the
            // pattern names none.
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            const std::string path = reinterpret_cast<const char*>(file);
            Candidate* known = nullptr;
            // A file that turns up in both chains under the same index becomes one candidate, so
            // its bytes are loaded once. Two faces of one collection remain separate candidates.
            for (auto& candidate : candidates_)
                if (candidate->face.file == path && candidate->face.index == index)
                    known = candidate.get();
            if (known == nullptr) {
                auto candidate = std::make_unique<Candidate>();
                candidate->face.file = path;
                candidate->face.index = index;
                // The set belongs to a pattern that goes away with sorted, so the candidate takes
                // its own reference.
                candidate->characters.reset(FcCharSetCopy(characters));
                // Each candidate has its own allocation, so the pointers in the chains survive
                // growth of candidates_.
                known = candidates_.emplace_back(std::move(candidate)).get();
            }
            chain.push_back(known);
        }
    }
}

// Defined here because destroying the candidates needs the complete Candidate type, which the
// header only declares.
FontFaces::~FontFaces() = default;

bool FontFaces::usable(Candidate& candidate) {
    if (candidate.state == Candidate::State::unread) {
        auto bytes = read_bytes(candidate.face.file);
        std::optional<std::string> problem =
            bytes ? font_problem(*bytes, candidate.face.index) : "cannot be read";
        if (problem) {
            log_.warning("fonts: skipping " + candidate.face.file + ": " + *problem);
            candidate.state = Candidate::State::skipped;
        } else {
            // bytes holds a value here, since a failed read always sets a problem. The data is
            // moved after the test, so it is not copied.
            candidate.face.data = std::move(*bytes);
            candidate.state = Candidate::State::usable;
        }
    }
    return candidate.state == Candidate::State::usable;
}

// An unknown family index makes at() throw std::out_of_range.
const FontFace* FontFaces::face_for(std::size_t family, char32_t character) {
    for (Candidate* candidate : chains_.at(family)) {
        if (candidate->state == Candidate::State::skipped) continue;
        if (!FcCharSetHasChar(candidate->characters.get(), character)) continue;
        // Loads the file on first need. If that fails, the search carries on with the next face in
        // the chain.
        if (usable(*candidate)) return &candidate->face;
    }
    return nullptr;
}

}  // namespace vellmora::window
