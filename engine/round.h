// The engine's round, the same under every host: start the menu, act on
// what it asked for after each call into it, end a game, start again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "basic_engine.h"
#include "menu_module.h"
#include "running_menu.h"
#include "settings/settings_store.h"
#include "start_record.h"

namespace vellmora {

// What a host does at each turn of the round; the round has already done
// the engine's part when these are called.
class RoundHost {
public:
    virtual ~RoundHost() = default;

    // A start begins: nothing of the last menu is shown any more.
    virtual void starting() {}
    // The menu file opened and is about to run its load.
    virtual void menu_opened(const std::string& file) = 0;
    // The start-up rule refused to run the menu; no menu runs.
    virtual void menu_failed(const MenuModule::Failure& failure) = 0;
    // After every call into the menu, before the round acts on what it asked.
    virtual void menu_called() {}
    // The menu closed itself and is unloaded.
    virtual void menu_closed() = 0;
    // The menu started a game and is unloaded.
    virtual void game_started() = 0;
};

class Round {
public:
    // The engine, store and record outlive the round.
    Round(BasicEngine& engine, const SettingsStore& settings, StartRecord& record, RoundHost& host);

    // One start of the menu: the handlers cleared and the Reconnect mark
    // off, then the menu file run by the start-up rule.
    void start();

    bool running() const { return menu_.has_value(); }

    // Into the running menu's handlers; nothing when no menu runs.
    void submit(const Submission& submission);
    void raise_event(std::string_view event);

    // The game is over: what it ended with is in the record before the menu
    // starts again, so the menu's choice of screen sees all of it.
    void end_game(std::optional<std::string> error_message, bool reconnect_request);

    // Unloads a running menu without a word to the host.
    void stop() { menu_.reset(); }

private:
    void after_call();

    BasicEngine& engine_;
    const SettingsStore& settings_;
    StartRecord& record_;
    RoundHost& host_;
    std::optional<RunningMenu> menu_;
};

}  // namespace vellmora
