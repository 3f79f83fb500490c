// One run of the trace host: the engine's state, the loaded menu and the
// input loop that drives it.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "input_line.h"
#include "menu_module.h"
#include "settings/settings_store.h"
#include "start_record.h"
#include "trace_engine.h"
#include "trace_options.h"
#include "trace_writer.h"

namespace vellmora::trace {

class TraceSession {
public:
    // `default_menu` is the built menu's file, the value main_menu_script has
    // unless the options change it.
    TraceSession(const TraceOptions& options, const std::string& default_menu, std::ostream& out);
    ~TraceSession();
    TraceSession(const TraceSession&) = delete;
    TraceSession& operator=(const TraceSession&) = delete;

    // Starts the menu, plays `in` line by line and returns the exit status.
    int run(std::istream& in);

private:
    void start_menu();
    void after_menu_call();
    void unload_menu();
    void end();
    void handle(int line_number, const InputLine& line);
    void reject(int line_number, const char* op, const std::string& error);

    TraceWriter writer_;
    // The module outlives the engine so that the handlers, whose code lives
    // in it, are gone before it is unloaded even if a run stops early.
    std::optional<MenuModule> module_;
    TraceEngine engine_;
    SettingsStore& settings_ = engine_.settings();
    StartRecord& record_ = engine_.record();
    bool running_ = false;
    bool ended_ = false;
    bool bad_input_ = false;
};

}  // namespace vellmora::trace
