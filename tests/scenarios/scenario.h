// Shared pieces of the menu's end-to-end scenarios: a menu folder with a
// world.json of the test's own, and readers that turn the trace's lines into
// the screens and operations a scenario table compares.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trace_harness.h"

namespace vellmora::testing {

using nlohmann::json;
using testing::TraceRun;

// A fresh folder holding the built menu (as menu.so) and, unless `world_json`
// is nothing, a world.json with that text, so the menu reads our configuration.
class MenuFolder {
public:
    explicit MenuFolder(const std::optional<std::string>& world_json);
    const std::filesystem::path& path() const { return dir_.path(); }
    std::string script() const { return (path() / "menu.so").string(); }

private:
    testing::TempDir dir_;
};

// The sample build's own world.json, beside the built menu.
json sample_world();

// Input lines. A press carries only its buttons; a submission from the Main
// screen always carries both text fields, plus `extra` fields and the keys
// "enter" and "leave" given there.
std::string press(std::initializer_list<std::string> buttons);
std::string from_main(const std::string& name, const std::string& password, const json& extra);
inline const std::string leave = R"({"submit": {}, "leave": true})";

using Digest = std::vector<std::string>;

// What a login that starts writes, and what Back (or a Leave away from the
// Main screen) writes before it draws the Main screen.
inline const Digest login_ops = {"setting_set",  "record_write", "record_write",
                                 "record_write", "record_write", "record_write",
                                 "record_write", "record_write", "start"};
inline const Digest reconnect_ops = {"record_write", "record_write", "record_write", "start"};
inline const Digest back_ops = {"record_write", "record_write", "show Main"};

Digest then(Digest first, const Digest& second, const Digest& third = {});

// Runs the trace host on `folder`'s menu (the sample build's when null) with
// `args` and one input line per element of `input`.
TraceRun run_menu(const MenuFolder* folder, std::vector<std::string> args,
                  const std::vector<std::string>& input, const std::filesystem::path& workdir = {});

// The lines the menu wrote after its first load had drawn its first screen,
// without the final `end`.
std::vector<json> after_load(const std::vector<json>& lines);

// Which screen a `show` line draws: "Main", "Portrait", "Error", "Reconnect",
// "About" or "Settings"; "unknown" for anything else.
std::string screen_name(const json& show);

// Each line's op, with the screen's name after "show" ("show Main").
std::vector<std::string> digest(const std::vector<json>& lines);

// Every `show` line, in order.
std::vector<json> shows(const std::vector<json>& lines);

// The screen's element with this field name; null JSON when it has none.
json element(const json& show, std::string_view name);

// The screen's elements of this type, in form order.
std::vector<json> elements(const json& show, std::string_view type);

// The Main screen's status text, in either layout.
std::string status_text(const json& show);

// Lower-case hex SHA-256 of the bytes, as the trace reports a password.
std::string sha256_hex(std::string_view bytes);

// The value the trace writes in place of this password.
json password_digest(std::string_view password);

// The `end` line's settings.
json end_settings(const TraceRun& run);

// Table rows print as their names in test failures.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace vellmora::testing
