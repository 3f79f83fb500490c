/*
 * Shows why the menu could not start, in the shared centred column with a Quit button.
 */
#include "notice_screen.h"

#include <imgui.h>

#include "screen_frame.h"

namespace vellmora::window {

bool draw_notice_screen(const std::string& reason, WindowSize window, const Fonts& fonts,
                        ClickTargets& targets) {
    begin_screen("##notice", window, fonts);
    ImGui::PushFont(fonts.get(FontSize::big, true));
    ImGui::TextUnformatted("The menu could not start");
    ImGui::PopFont();
    ImGui::Spacing();
    ImGui::TextUnformatted(reason.c_str());
    ImGui::Spacing();
    // The answer is held until end_screen() has closed what begin_screen() opened, as ImGui needs
    // both in each frame.
    bool quit = screen_button("Quit", targets, true);
    end_screen();
    return quit;
}

}  // namespace vellmora::window
