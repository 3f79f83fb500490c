// The engine as the trace host plays it: the shared engine services, with
// every operation the menu performs written as one trace line.
#pragma once

#include "basic_engine.h"
#include "trace_writer.h"
#include "window_offer.h"

namespace vellmora::trace {

// Adds only the writer and the window offer to BasicEngine; settings and the start record stay in
// the base, where TraceSession reaches them directly. Changes made that way bypass these overrides
// and leave no lines.
class TraceEngine : public BasicEngine {
public:
    TraceEngine(HostConfig config, TraceWriter& writer, WindowOffer window);

    // Takes effect at the next window query. It writes no line and raises no event, so a script
    // that wants the menu to notice must send the event itself.
    void set_window(const WindowOffer& window) { window_ = window; }

    void setting_set(std::string_view key, std::string_view value) override;
    void setting_set_bool(std::string_view key, bool value) override;
    void setting_remove(std::string_view key) override;

    std::unique_ptr<InputFile> open_file(std::string_view path) override;
    bool window_info_offered() override;
    std::optional<WindowInfo> window_info() override;
    void log(LogLevel level, std::string_view text) override;
    void open_url(const JsonValue& url) override;

    void set_button_handler(ButtonHandler handler) override;
    void set_event_handler(EventHandler handler) override;
    void set_clouds(bool on) override;
    bool set_background(std::string_view layer, std::string_view path) override;
    void set_caption(std::string_view text) override;
    void show_form(std::string_view form) override;
    void close_menu() override;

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

    void start_game() override;

private:
    // Takes a finished JSON value, so the password setter can pass a length and hash in place of
    // the text.
    void record_write(std::string_view field, const Json& value);

    // Borrowed from the owner, which must build it before the engine and destroy it after;
    // TraceSession does so by member order.
    TraceWriter& writer_;
    WindowOffer window_;
};

}  // namespace vellmora::trace
