// The engine's own stand-in for a game: it shows what it would join and lets
// the player end the game the ways a real one can end.
#pragma once

#include <optional>
#include <string>

#include "click_targets.h"
#include "fonts.h"
#include "start_record.h"
#include "vellmora/menu_api.h"

namespace vellmora::window {

inline constexpr const char* sample_error_message = "Connection timed out.";

struct GameEnd {
    enum class Kind { left, error, reconnect_request };
    Kind kind = Kind::left;
    std::string error_message;  // for Kind::error
};

class GameScreen {
public:
    // A game starts: the error text goes back to the sample.
    void begin();
    // The record's texts, for the fonts to hold before the screen is drawn.
    void note_texts(const StartRecord& record, Fonts& fonts) const;

    std::optional<GameEnd> draw(const StartRecord& record, WindowSize window, const Fonts& fonts,
                                ClickTargets& targets);

private:
    std::string error_text_ = sample_error_message;
    bool focus_error_ = false;
};

// What the game screen's heading says about the record: never the password.
std::string joining_line(const StartRecord& record);

// Why a join cannot use the record's address or port, when one of them is not
// a text; nothing when it can.
std::optional<std::string> join_refusal(const StartRecord& record);

}  // namespace vellmora::window
