// A stand-in menu file: proves the engine found and called the entry point.
// Built a second time with TEST_MENU_API_VERSION set to another version, as a
// module built against another boundary would be.
#include "vellmora/menu_api.h"

#ifndef TEST_MENU_API_VERSION
#define TEST_MENU_API_VERSION vellmora::menu_api_version
#endif

extern "C" void vellmora_menu_start(vellmora::Engine* engine) {
    engine->setting_set("test_menu_started", "yes");
}
extern "C" const int vellmora_menu_api_version = TEST_MENU_API_VERSION;
