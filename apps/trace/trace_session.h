// One run of the trace host: the engine's state, the input loop, and the
// trace's own lines at each turn of the engine's round.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "input_line.h"
#include "round.h"
#include "settings/settings_store.h"
#include "start_record.h"
#include "trace_engine.h"
#include "trace_options.h"
#include "trace_writer.h"

namespace vellmora::trace {

class TraceSession : private RoundHost {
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
    void menu_opened(const std::string& file) override;
    void menu_failed(const MenuModule::Failure& failure) override;
    void menu_closed() override { end(); }
    void game_started() override {}

    void end();
    void handle(std::uint64_t line_number, const InputLine& line);
    void reject(std::uint64_t line_number, const char* op, const std::string& error);

    TraceWriter writer_;
    TraceEngine engine_;
    SettingsStore& settings_ = engine_.settings();
    StartRecord& record_ = engine_.record();
    // Goes before the engine: the running menu's handlers point into it.
    Round round_;
    bool ended_ = false;
    bool bad_input_ = false;
};

}  // namespace vellmora::trace
