// What the menu costs on the sample build: a whole start (world.json read
// from disk through the engine's own file reading and JSON reader), one press
// per screen that redraws it, the two ends of a login, and the page address
// check. The host draws nothing; it keeps the last form text, as a real host
// must, which also keeps the work from being optimised away.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "basic_engine.h"
#include "form/form.h"
#include "init.h"

namespace {

using vellmora::Fields;
using vellmora::Submission;

struct HostStorage {
    vellmora::SettingsStore owned_settings;
    vellmora::StartRecord owned_record;
};

class SilentHost : private HostStorage, public vellmora::BasicEngine {
public:
    explicit SilentHost(vellmora::WindowSize window = {1280, 720})
        : BasicEngine(owned_settings, owned_record, vellmora::HostConfig{}), window_(window) {
        owned_settings.set("main_menu_script", VELLMORA_MENU_DIR "/init.so");
    }

    void start() {
        begin_start();
        vellmora_menu_start(this);
    }

    bool window_info_offered() override { return true; }
    std::optional<vellmora::WindowInfo> window_info() override {
        return vellmora::WindowInfo{window_};
    }
    void log(vellmora::LogLevel, std::string_view) override {}
    void open_url(const vellmora::JsonValue&) override {}
    void set_clouds(bool) override {}
    bool set_background(std::string_view, std::string_view) override { return true; }
    void set_caption(std::string_view) override {}
    void show_form(std::string_view form) override { last_form_.assign(form); }

    const std::string& last_form() const { return last_form_; }

private:
    vellmora::WindowSize window_;
    std::string last_form_;
};

void BM_WholeLoad(benchmark::State& state) {
    SilentHost host;
    for (auto _ : state) {
        host.start();
        benchmark::DoNotOptimize(host.last_form().data());
    }
}
BENCHMARK(BM_WholeLoad);

// One press, handled and its screen rebuilt, on a menu started once.
enum class Pending { nothing, error, reconnect };

void press_repeatedly(benchmark::State& state, vellmora::WindowSize window, Pending pending,
                      const Submission& press) {
    SilentHost host(window);
    host.start();
    if (pending != Pending::nothing)
        host.record().error_message = "Server closed the connection; try again.";
    host.record().reconnect_request = pending == Pending::reconnect;
    for (auto _ : state) {
        host.submit(press);
        benchmark::DoNotOptimize(host.last_form().data());
    }
}

constexpr vellmora::WindowSize landscape{1280, 720};
constexpr vellmora::WindowSize portrait{720, 1280};

Submission with(Fields fields) {
    Submission submission;
    submission.fields = std::move(fields);
    return submission;
}
Submission button(std::string name) { return with({{std::move(name), "x"}}); }

// "back" on the main screen draws it again; "about" and "settings" draw their
// own screens; any press under a pending error or reconnect request draws the
// message screen.
BENCHMARK_CAPTURE(press_repeatedly, MainLandscape, landscape, Pending::nothing, button("back"));
BENCHMARK_CAPTURE(press_repeatedly, MainPortrait, portrait, Pending::nothing, button("back"));
BENCHMARK_CAPTURE(press_repeatedly, About, landscape, Pending::nothing, button("about"));
BENCHMARK_CAPTURE(press_repeatedly, Settings, landscape, Pending::nothing, button("settings"));
BENCHMARK_CAPTURE(press_repeatedly, Error, landscape, Pending::error, button("about"));
BENCHMARK_CAPTURE(press_repeatedly, Reconnect, landscape, Pending::reconnect, button("about"));
BENCHMARK_CAPTURE(press_repeatedly, LoginRefused, landscape, Pending::nothing,
                  with({{"play", "Play"}, {"name", "Ada"}, {"password", ""}}));
// Fills the start record and asks for the game; nothing is drawn.
BENCHMARK_CAPTURE(press_repeatedly, LoginStarted, landscape, Pending::nothing,
                  with({{"play", "Play"}, {"name", "Ada"}, {"password", "secret"}}));

// What a host adds to every redraw: reading the form text back.
void BM_ParseMainScreen(benchmark::State& state) {
    SilentHost host;
    host.start();
    const std::string form = host.last_form();
    for (auto _ : state) benchmark::DoNotOptimize(vellmora::form::parse(form));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * form.size()));
}
BENCHMARK(BM_ParseMainScreen);

void page_address(benchmark::State& state, std::string address) {
    const vellmora::JsonValue value{std::move(address)};
    for (auto _ : state) benchmark::DoNotOptimize(vellmora_menu::optional_url(&value));
}
BENCHMARK_CAPTURE(page_address, Passing, std::string("https://vellmora.example/account/delete"));
BENCHMARK_CAPTURE(page_address, PassingLongestHost,
                  "https://" + std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                      std::string(63, 'c') + "." + std::string(61, 'd') + "/p");
BENCHMARK_CAPTURE(page_address, FailingPort, std::string("https://vellmora.example:8443/privacy"));
BENCHMARK_CAPTURE(page_address, FailingScheme, std::string("http://vellmora.example/privacy"));

}  // namespace
