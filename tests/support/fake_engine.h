// The one engine double of the tests, benchmarks and fuzzers: the real
// settings store, start record, JSON reader and form escaping, with window
// information and everything the menu shows held in memory, and files either
// in memory or on disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "basic_engine.h"
#include "form/form.h"

namespace vellmora::testing {

enum class WindowMode { not_offered, gives_nothing, no_size, sized };

class FakeEngine : public BasicEngine {
public:
    explicit FakeEngine(std::optional<std::string> dir_separator = "/");

    SettingsStore& store = settings();
    StartRecord& start_record = record();

    // A file the menu may open: its text, or nothing for one that opens but
    // cannot be read. Ignored when the files are read from disk.
    std::map<std::string, std::optional<std::string>> files;
    bool files_on_disk = false;
    std::vector<std::string> opened;  // every path the menu asked to open

    WindowMode window_mode = WindowMode::sized;
    WindowSize window{1024, 768};

    std::vector<std::string> forms;
    std::vector<std::pair<LogLevel, std::string>> logs;
    std::vector<JsonValue> urls;
    std::optional<bool> clouds;
    std::vector<std::pair<std::string, std::string>> backgrounds;
    std::vector<std::string> captions;
    int starts = 0;
    int closes = 0;

    // Runs one start of the menu linked into the test, as the engine does
    // after a game too. Defined here so that a test that never starts the
    // linked menu need not link one.
    void start_menu() {
        begin_start();
        vellmora_menu_start(this);
    }
    void press(Fields fields, std::optional<EnterMark> enter = std::nullopt, bool leave = false);

    form::Form last_screen() const;
    // Lets go of everything noted so far, for a loop that would otherwise
    // pile it up.
    void forget_calls();

    std::unique_ptr<InputFile> open_file(std::string_view path) override;
    bool window_info_offered() override;
    std::optional<WindowInfo> window_info() override;
    void log(LogLevel level, std::string_view text) override;
    void open_url(const JsonValue& url) override;
    void set_clouds(bool on) override;
    bool set_background(std::string_view layer, std::string_view path) override;
    void set_caption(std::string_view text) override;
    void show_form(std::string_view form) override;
    void start_game() override;
    void close_menu() override;
};

// The elements of a parsed screen that carry a field name, in order.
std::vector<std::string> field_names(const form::Form& form);
const form::Element* find_element(const form::Form& form, std::string_view name);

}  // namespace vellmora::testing
