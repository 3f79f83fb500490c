// A stand-in menu file: proves the engine found and called the entry point.
#include "vellmora/menu_api.h"

extern "C" void vellmora_menu_start(vellmora::Engine* engine) {
    engine->setting_set("test_menu_started", "yes");
}
