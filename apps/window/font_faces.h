// The font files that can draw a character: fontconfig's sorted list of
// fonts for each of a few families, searched in order for the first that
// holds it. A file is read only when a character in use first needs it, once
// for all the families, and a file that does not read as a font is skipped
// from then on, with one log line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "log.h"

namespace vellmora::window {

// One face of a font file, with its bytes once they have been read.
struct FontFace {
    std::string file;
    int index = 0;  // the face within a font collection
    std::vector<unsigned char> data;
};

class FontFaces {
public:
    // Asks fontconfig for the fonts that match each family (a fontconfig
    // pattern such as "DejaVu Sans:bold"), closest first.
    FontFaces(std::initializer_list<const char*> families, Log& log);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The first face in the family's sorted list that holds the character
    // and reads as a font; nothing when no installed font holds it.
    const FontFace* face_for(std::size_t family, char32_t character);

    // True when fontconfig named no font for the family.
    bool empty(std::size_t family) const { return chains_.at(family).empty(); }

private:
    struct Candidate;
    bool usable(Candidate& candidate);

    Log& log_;
    std::vector<std::unique_ptr<Candidate>> candidates_;
    std::vector<std::vector<Candidate*>> chains_;  // by family, closest first
};

}  // namespace vellmora::window
