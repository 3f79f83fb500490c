/*
 * Keeps at most one menu loaded, in menu_. Submissions and events reach the engine only while it
 * is set, and each such call, like the menu's first start, ends in after_call, which asks the
 * engine whether to keep or unload the menu. end_game leads back into start.
 */
#include "round.h"

#include <utility>
#include <variant>

namespace vellmora {
namespace {

const std::string menu_setting = "main_menu_script";

}  // namespace

Round::Round(BasicEngine& engine, const SettingsStore& settings, StartRecord& record,
             RoundHost& host)
    : engine_(engine), settings_(settings), record_(record), host_(host) {}

void Round::start() {
    menu_.reset();
    engine_.begin_start();
    host_.starting();
    const auto setting = settings_.get(menu_setting);
    auto opened = MenuModule::open(setting);
    if (auto* failure = std::get_if<MenuModule::Failure>(&opened)) {
        host_.menu_failed(*failure);
        return;
    }
    host_.menu_opened(*setting);
    // Built in place, since a RunningMenu can be neither copied nor moved.
    menu_.emplace(engine_, std::move(std::get<MenuModule>(opened)));
    menu_->start();
    after_call();
}

void Round::submit(const Submission& submission) {
    if (!menu_) return;
    engine_.submit(submission);
    after_call();
}

void Round::raise_event(std::string_view event) {
    if (!menu_) return;
    engine_.raise_event(event);
    after_call();
}

void Round::end_game(std::optional<std::string> error_message, bool reconnect_request) {
    record_.error_message = std::move(error_message);
    record_.reconnect_request = reconnect_request;
    start();
}

void Round::after_call() {
    host_.menu_called();
    switch (engine_.leaving()) {
        case BasicEngine::Leaving::no:
            return;
        case BasicEngine::Leaving::close:
            // Unloaded only now that the call into the menu has returned, and before the host
            // hears of it, so running() is already false in the callback.
            menu_.reset();
            host_.menu_closed();
            return;
        case BasicEngine::Leaving::start:
            menu_.reset();
            host_.game_started();
            return;
    }
}

}  // namespace vellmora
