// Readable failure output for the form types.
#pragma once

#include <ostream>

#include "form/form.h"
#include "form/rich_text.h"

namespace vellmora::form {

// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print. The casts make each channel print as a number even if its
// type is character-sized: opaque red gives #255,0,0,255.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "#" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
}

// A missing name prints as the bare word none and an empty one as a pair of quotes, so the two can
// be told apart.
inline void PrintTo(const Element& e, std::ostream* os) {
    *os << type_name(e.type) << "{name=" << (e.name ? "\"" + *e.name + "\"" : "none") << " text=\""
        << e.text << "\" label=\"" << e.label << "\"";
    if (e.rect)
        *os << " rect=" << e.rect->x << "," << e.rect->y << "," << e.rect->w << "," << e.rect->h;
    // The colour gets no label or space of its own; its leading # marks where it starts.
    if (e.color) PrintTo(*e.color, os);
    *os << " checked=" << e.checked << " read_only=" << e.read_only
        << " keeps_open=" << e.enter_keeps_open << " primary=" << e.primary << " large=" << e.large
        << "}";
}

inline void PrintTo(const Span& s, std::ostream* os) {
    *os << "{\"" << s.text << "\" bold=" << s.bold << " size=" << int(s.size);
    if (s.color) PrintTo(*s.color, os);
    *os << "}";
}

inline void PrintTo(const RichLine& line, std::ostream* os) {
    *os << "[align=" << int(line.align);
    // A line without spans still prints its brackets and alignment, so an empty line shows up in
    // the output.
    for (const Span& s : line.spans) PrintTo(s, os);
    *os << "]";
}

inline void PrintTo(const RichText& text, std::ostream* os) {
    *os << "{middle=" << text.middle;
    for (const RichLine& line : text.lines) PrintTo(line, os);
    *os << "}";
}

}  // namespace vellmora::form
