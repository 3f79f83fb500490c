// vellmora-menu-trace: the start menu, headless, driven by a script of JSON
// lines. See docs/trace-host.md.
#include <iostream>

#include "trace_options.h"
#include "trace_session.h"

#ifndef VELLMORA_MENU_FILE
#error "VELLMORA_MENU_FILE must name the built menu file"
#endif

int main(int argc, char** argv) {
    auto parsed = vellmora::trace::parse_options(argc, argv);
    if (auto* exit = std::get_if<vellmora::trace::OptionsExit>(&parsed)) {
        (exit->status == 0 ? std::cout : std::cerr) << exit->text << '\n';
        return exit->status;
    }
    std::ios::sync_with_stdio(false);
    vellmora::trace::TraceSession session(std::get<vellmora::trace::TraceOptions>(parsed),
                                          VELLMORA_MENU_FILE, std::cout);
    return session.run(std::cin);
}
