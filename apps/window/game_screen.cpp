#include "game_screen.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <variant>

#include "json_writer.h"
#include "screen_frame.h"
#include "text_fit.h"

namespace vellmora::window {

namespace {

std::optional<std::string> shown(const std::optional<JsonValue>& value) {
    if (!value) return std::nullopt;
    return shown_text(*value);
}

}  // namespace

// With nothing set in the record this gives "joining (no address):(no port) as (no name)".
std::string joining_line(const StartRecord& record) {
    std::string line = record.reconnect_mark ? "reconnecting to " : "joining ";
    line += shown(record.address).value_or("(no address)");
    line += ":" + shown(record.port).value_or("(no port)");
    line += " as " + record.player_name.value_or("(no name)");
    return line;
}

// A missing value is not refused here, only one that is present with another type, such as a port
// written as the number 7000 instead of "7000". The address is checked first, so when both are
// wrong only it is reported.
std::optional<std::string> join_refusal(const StartRecord& record) {
    const auto not_text = [](const std::optional<JsonValue>& value) {
        return value && !std::holds_alternative<std::string>(value->value);
    };
    if (not_text(record.address)) return "the world's address in world.json is not a text";
    if (not_text(record.port)) return "the world's port in world.json is not a text";
    return std::nullopt;
}

namespace {

// A value too long for the rest of its row is cut with an ellipsis, so that
// a long name or address keeps the screen's heading and buttons in the
// window.
void value_text(std::string_view value) {
    FittedLine line =
        cut_line(ImGui::GetFont(), ImGui::GetFontSize(), value, ImGui::GetContentRegionAvail().x);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    draw_fitted_line(*ImGui::GetWindowDrawList(), line, at, ImGui::GetColorU32(ImGuiCol_Text));
    // Drawing straight into the draw list does not move ImGui's cursor, so this empty item takes
    // up the line; without it the next row would be drawn over the value.
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, ImGui::GetTextLineHeight()));
}

}  // namespace

void GameScreen::note_texts(const StartRecord& record, Fonts& fonts) const {
    for (const auto& text : {shown(record.address), shown(record.port), record.player_name})
        if (text) fonts.note(*text);
    fonts.note(error_text_);
}

void GameScreen::begin() {
    error_text_ = sample_error_message;
    focus_error_ = true;
}

std::optional<GameEnd> GameScreen::draw(const StartRecord& record, WindowSize window,
                                        const Fonts& fonts, ClickTargets& targets) {
    std::optional<GameEnd> end;
    begin_screen("##game", window, fonts);

    ImGui::PushFont(fonts.get(FontSize::big, true));
    ImGui::TextUnformatted(record.reconnect_mark ? "Reconnecting" : "In the game");
    ImGui::PopFont();
    ImGui::TextDisabled("The engine's stand-in for a game: nothing is played here.");
    ImGui::Spacing();

    auto row = [](const char* name, const std::optional<std::string>& value) {
        ImGui::TextDisabled("%s", name);
        // Values line up in a column seven font sizes in: at a font size of 20 that is 140 pixels.
        ImGui::SameLine(ImGui::GetFontSize() * 7);
        value_text(value ? std::string_view(*value) : std::string_view("(not set)"));
    };
    row("Address", shown(record.address));
    row("Port", shown(record.port));
    row("Player", record.player_name);
    ImGui::Spacing();

    if (screen_button("Leave game", targets, true)) end = GameEnd{GameEnd::Kind::left, {}};

    ImGui::Spacing();
    ImGui::TextDisabled("Error message to end with");
    // Asked for once per begin. Left set, it would pull the keyboard back to the field on every
    // frame.
    if (focus_error_) {
        ImGui::SetKeyboardFocusHere();
        focus_error_ = false;
    }
    ImGui::SetNextItemWidth(-FLT_MIN);
    bool entered =
        ImGui::InputText("##error_message", &error_text_, ImGuiInputTextFlags_EnterReturnsTrue);
    // The button comes first in the condition because screen_button also draws it: after the ||,
    // it would vanish on the frame Enter is pressed.
    if (screen_button("End with error", targets) || entered)
        end = GameEnd{GameEnd::Kind::error, error_text_};

    ImGui::Spacing();
    if (screen_button("Ask to reconnect", targets))
        end = GameEnd{GameEnd::Kind::reconnect_request, {}};

    end_screen();
    return end;
}

}  // namespace vellmora::window
