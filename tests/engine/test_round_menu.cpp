// A stand-in menu for the round: its load notes what the start record held,
// and its button handler closes the menu or starts a game when asked.
#include <string>

#include "vellmora/menu_api.h"

extern "C" const int vellmora_menu_api_version = vellmora::menu_api_version;

extern "C" void vellmora_menu_start(vellmora::Engine* engine) {
    auto error = engine->record_error_message();
    engine->setting_set("seen_error", error.value_or("<none>"));
    engine->setting_set_bool("seen_reconnect", engine->record_reconnect_request());
    auto loads = engine->setting_get("loads").value_or("");
    engine->setting_set("loads", loads + "|");
    engine->set_button_handler([engine](const vellmora::Submission& submission) {
        auto action = submission.fields.find("do");
        if (action == submission.fields.end()) return;
        if (action->second == "close") engine->close_menu();
        if (action->second == "start") engine->start_game();
        engine->setting_set("handled", action->second);
    });
}
