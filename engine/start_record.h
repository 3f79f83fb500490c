// The start record: the engine's record of the next game to start. It
// outlives every start of the menu.
#pragma once

#include <optional>
#include <string>

#include "vellmora/menu_api.h"

namespace vellmora {

struct StartRecord {
    std::optional<StartKind> kind;
    std::optional<std::string> player_name;
    std::optional<std::string> password;
    // As the menu handed them: a text, or a value of another kind that a
    // join cannot use.
    std::optional<JsonValue> address;
    std::optional<JsonValue> port;
    bool local_world_written = false;  // the menu wrote "no local world"
    std::optional<AccountRule> account_rule;
    std::optional<std::string> error_message;
    bool reconnect_request = false;
    bool reconnect_mark = false;

    // Overwrites the password's bytes before they are let go.
    void wipe_password();
};

}  // namespace vellmora
