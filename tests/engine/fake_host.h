// A BasicEngine with the host's drawing side stubbed out, for tests of what
// BasicEngine itself does.
#pragma once

#include <utility>

#include "basic_engine.h"

namespace vellmora::test {

class FakeHost : public BasicEngine {
public:
    FakeHost(SettingsStore& settings, StartRecord& record, HostConfig config = {})
        : BasicEngine(settings, record, std::move(config)) {}

    bool window_info_offered() override { return false; }
    std::optional<WindowInfo> window_info() override { return std::nullopt; }
    void log(LogLevel, std::string_view) override {}
    void open_url(const JsonValue&) override {}
    void set_clouds(bool) override {}
    bool set_background(std::string_view, std::string_view) override { return true; }
    void set_caption(std::string_view) override {}
    void show_form(std::string_view) override {}
};

}  // namespace vellmora::test
