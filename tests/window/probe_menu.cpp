// A stand-in menu for the window host's tests: one password field and a
// button. What the host hands over is written to the file named by the
// setting "probe_file" as the password's length and a hash of it, never the
// text itself, so that a test can tell that a long password arrived whole.
#include <fstream>
#include <functional>
#include <string>

#include "vellmora/menu_api.h"

namespace {

vellmora::Engine* engine = nullptr;

void on_button(const vellmora::Submission& s) {
    auto password = s.fields.find("password");
    if (s.leave || password == s.fields.end()) return engine->close_menu();
    std::ofstream out(engine->setting_get("probe_file").value_or("probe.txt"));
    out << password->second.size() << " " << std::hash<std::string>{}(password->second) << "\n";
    out.close();
    engine->close_menu();
}

}  // namespace

extern "C" const int vellmora_menu_api_version = vellmora::menu_api_version;

extern "C" void vellmora_menu_start(vellmora::Engine* e) {
    engine = e;
    engine->set_button_handler(on_button);
    engine->set_event_handler([](std::string_view) {});
    engine->show_form(
        "size[10,4]password[1,1;8,1;password;Password]button[1,2.5;8,1;go;Go]"
        "focus[password;forced]");
}
