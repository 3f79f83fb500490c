/*
 * An engine for tests that answers from memory and records what it is asked to do. A test sends
 * input through press and reads the newest screen with last_screen, or looks into the lists of
 * logs, addresses, backgrounds and captions. Starting the game and closing the menu are counted
 * and then passed on to BasicEngine. forget_calls empties the lists, so that a later step can be
 * checked alone.
 */
#include "fake_engine.h"

namespace vellmora::testing {

namespace {

// Can be made with nothing, so that a file opens but its reading gives nothing; a path that is not
// found gives null from open_file instead.
class MemoryFile : public InputFile {
public:
    explicit MemoryFile(std::optional<std::string> text) : text_(std::move(text)) {}
    std::optional<std::string> read_all() override { return text_; }

private:
    std::optional<std::string> text_;
};

}  // namespace

FakeEngine::FakeEngine(std::optional<std::string> dir_separator)
    : BasicEngine(HostConfig{std::move(dir_separator), {"Proj", "1.2.3"}}) {
    store.set("main_menu_script", "menu/init.so");
}

void FakeEngine::press(Fields fields, std::optional<EnterMark> enter, bool leave) {
    submit(Submission{std::move(fields), std::move(enter), leave});
}

// Gives an empty form when nothing has been drawn since the start or since forget_calls.
form::Form FakeEngine::last_screen() const {
    return forms.empty() ? form::Form{} : form::parse(forms.back());
}

// Clears only the lists: starts, closes and clouds keep their values, so the two counts run on
// across it.
void FakeEngine::forget_calls() {
    opened.clear();
    forms.clear();
    logs.clear();
    urls.clear();
    backgrounds.clear();
    captions.clear();
}

std::unique_ptr<InputFile> FakeEngine::open_file(std::string_view path) {
    // Recorded before the lookup, so attempts on missing files are listed too.
    opened.emplace_back(path);
    if (files_on_disk) return BasicEngine::open_file(path);
    const auto it = files.find(std::string(path));
    if (it == files.end()) return nullptr;
    return std::make_unique<MemoryFile>(it->second);
}

bool FakeEngine::window_info_offered() { return window_mode != WindowMode::not_offered; }

// Tells apart a window with a size, a window whose size is left unset, and no window information
// at all.
std::optional<WindowInfo> FakeEngine::window_info() {
    switch (window_mode) {
        case WindowMode::sized:
            return WindowInfo{window};
        case WindowMode::no_size:
            return WindowInfo{};
        default:
            return std::nullopt;
    }
}

void FakeEngine::log(LogLevel level, std::string_view text) { logs.emplace_back(level, text); }
void FakeEngine::open_url(const JsonValue& url) { urls.push_back(url); }
void FakeEngine::set_clouds(bool on) { clouds = on; }
bool FakeEngine::set_background(std::string_view layer, std::string_view path) {
    backgrounds.emplace_back(layer, path);
    // Reports success for any path, without looking for the file.
    return true;
}
void FakeEngine::set_caption(std::string_view text) { captions.emplace_back(text); }
void FakeEngine::show_form(std::string_view form) { forms.emplace_back(form); }
void FakeEngine::start_game() {
    ++starts;
    BasicEngine::start_game();
}
void FakeEngine::close_menu() {
    ++closes;
    BasicEngine::close_menu();
}

std::vector<std::string> field_names(const form::Form& form) {
    std::vector<std::string> names;
    for (const auto& element : form.elements)
        if (element.name) names.push_back(*element.name);
    return names;
}

// The pointer leads into form, so do not pass a temporary such as last_screen() and keep the
// result. An element without a name never matches, not even an empty name.
const form::Element* find_element(const form::Form& form, std::string_view name) {
    for (const auto& element : form.elements)
        if (element.name == name) return &element;
    return nullptr;
}

}  // namespace vellmora::testing
