// vellmora-menu-trace: the start menu, headless, driven by a script of JSON
// lines. See docs/trace-host.md.
#include <csignal>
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
    // Under a file-size limit the write then fails with EFBIG and is
    // reported, instead of the signal killing the host mid-line.
    std::signal(SIGXFSZ, SIG_IGN);
    std::ios::sync_with_stdio(false);
    try {
        vellmora::trace::TraceSession session(std::get<vellmora::trace::TraceOptions>(parsed),
                                              VELLMORA_MENU_FILE, std::cout);
        return session.run(std::cin);
    } catch (const vellmora::trace::TraceOutputError& error) {
        std::cerr << "vellmora-menu-trace: " << error.what() << '\n';
        return 3;
    }
}
