// The engine's side of the boundary that both hosts share: the settings
// store, the start record, files, JSON, form escaping and the handlers the
// menu installs. A host derives from it and supplies what it shows. The
// store and the record are the engine's own and outlive every start of the
// menu.
#pragma once

#include <optional>
#include <string>

#include "settings/settings_store.h"
#include "start_record.h"
#include "vellmora/menu_api.h"

namespace vellmora {

struct HostConfig {
    std::optional<std::string> dir_separator = "/";
    Version version{"Vellmora", "0.1.0"};
};

class BasicEngine : public Engine {
public:
    explicit BasicEngine(HostConfig config = {});

    std::optional<std::string> setting_get(std::string_view key) override;
    bool setting_get_bool(std::string_view key, bool fallback) override;
    void setting_set(std::string_view key, std::string_view value) override;
    void setting_set_bool(std::string_view key, bool value) override;
    void setting_remove(std::string_view key) override;

    std::optional<std::string> dir_separator() override;
    std::unique_ptr<InputFile> open_file(std::string_view path) override;
    std::optional<JsonValue> parse_json(std::string_view text) override;
    Version version() override;
    std::string escape(std::string_view text) override;

    void set_button_handler(ButtonHandler handler) override;
    void set_event_handler(EventHandler handler) override;

    std::optional<std::string> record_error_message() override;
    bool record_reconnect_request() override;
    void record_set_kind(StartKind kind) override;
    void record_set_player_name(std::string_view name) override;
    void record_set_password(std::string_view password) override;
    void record_set_address(const JsonValue& address) override;
    void record_set_port(const JsonValue& port) override;
    void record_set_no_local_world() override;
    void record_set_account_rule(AccountRule rule) override;
    void record_clear_error_message() override;
    void record_set_reconnect_request(bool on) override;
    void record_set_reconnect_mark(bool on) override;

    void close_menu() override;
    void start_game() override;

    // What the host reads back after a handler call.
    enum class Leaving { no, close, start };
    Leaving leaving() const { return leaving_; }

    // Calls the installed handler; nothing when none is installed.
    void submit(const Submission& submission);
    void raise_event(std::string_view event);

    // Before the menu's module is unloaded, and at each new start.
    void drop_handlers();
    // At each new start of the menu: no handlers, not leaving, and the
    // reconnect mark off (it counts for one start only).
    void begin_start();

    SettingsStore& settings() { return settings_; }
    const SettingsStore& settings() const { return settings_; }
    StartRecord& record() { return record_; }
    const StartRecord& record() const { return record_; }

private:
    SettingsStore settings_;
    StartRecord record_;
    HostConfig config_;
    ButtonHandler button_handler_;
    EventHandler event_handler_;
    Leaving leaving_ = Leaving::no;
};

}  // namespace vellmora
