// The font files that can draw a character: fontconfig's sorted list of
// fonts for a family, searched in order for the first that holds it. A file
// is read only when a character in use first needs it, and a file that does
// not read as a font is skipped from then on.
#pragma once

#include <cstdint>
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
    // Asks fontconfig for the fonts that match `family` (a fontconfig
    // pattern such as "DejaVu Sans:bold"), closest first.
    FontFaces(const char* family, Log& log);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The first face in the sorted list that holds the character and reads
    // as a font; nothing when no installed font holds it.
    const FontFace* face_for(char32_t character);

    // True when fontconfig named no font at all.
    bool empty() const { return candidates_.empty(); }

private:
    struct Candidate;
    bool usable(Candidate& candidate);

    Log& log_;
    std::vector<std::unique_ptr<Candidate>> candidates_;
};

}  // namespace vellmora::window
