// What the menu costs on the sample build: a whole start as the hosts make
// it (the menu file opened, started, its handlers dropped and the module let
// go, world.json read from disk through the engine's own file reading and
// JSON reader), one press per screen that redraws it, the two ends of a
// login, and the page address check. The host is the tests' engine double
// reading real files; it keeps every form text it is shown, as a real host
// keeps the last, which also keeps the work from being optimised away.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "fake_engine.h"
#include "form/form.h"
#include "init.h"
#include "menu_module.h"

namespace {

using vellmora::Fields;
using vellmora::Submission;
using vellmora::testing::FakeEngine;

struct Host : FakeEngine {
    explicit Host(vellmora::WindowSize size = {1280, 720}) {
        files_on_disk = true;
        window = size;
        store.set("main_menu_script", VELLMORA_MENU_FILE);
    }
    const std::string& last_form() const { return forms.back(); }
};

// One start as a host makes it; false when the menu did not run.
bool host_start(Host& host) {
    host.begin_start();
    auto opened = vellmora::MenuModule::open(host.store.get("main_menu_script"));
    auto* module = std::get_if<vellmora::MenuModule>(&opened);
    if (!module) return false;
    module->start(host);
    // Handlers first: their code is in the module.
    host.drop_handlers();
    return true;
}

// The baseline: one start of the menu linked into the benchmark, which no
// host makes, so the figures below read as multiples of the menu's own work.
void BM_LinkedStart(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        host.start_menu();
        benchmark::DoNotOptimize(host.last_form().data());
        host.forget_calls();
    }
}
BENCHMARK(BM_LinkedStart);

// The file is unchanged between starts, so it stays loaded.
void BM_WholeLoad(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        if (!host_start(host)) state.SkipWithError("the menu file did not run");
        benchmark::DoNotOptimize(host.last_form().data());
        host.forget_calls();
    }
}
BENCHMARK(BM_WholeLoad);

// Two copies of the sample build's menu folder, started in turn: every start
// loads its file anew, as it would if the file had changed since the last.
void BM_WholeLoadFileChanged(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / "vellmora-bench-menus";
    const fs::path built = fs::path(VELLMORA_MENU_FILE).parent_path();
    const std::string menus[] = {(scratch / "a" / "init.so").string(),
                                 (scratch / "b" / "init.so").string()};
    for (const char* copy : {"a", "b"}) {
        fs::create_directories(scratch / copy);
        for (const char* file : {"init.so", "world.json", "icon.png", "background.png"})
            fs::copy_file(built / file, scratch / copy / file,
                          fs::copy_options::overwrite_existing);
    }
    Host host;
    std::size_t turn = 0;
    for (auto _ : state) {
        host.store.set("main_menu_script", menus[turn++ % 2]);
        if (!host_start(host)) state.SkipWithError("the menu file did not run");
        benchmark::DoNotOptimize(host.last_form().data());
        host.forget_calls();
    }
    fs::remove_all(scratch);
}
BENCHMARK(BM_WholeLoadFileChanged);

// One press, handled and its screen rebuilt, on a menu started once.
enum class Pending { nothing, error, reconnect };

void press_repeatedly(benchmark::State& state, vellmora::WindowSize window, Pending pending,
                      const Submission& press) {
    Host host(window);
    host.start_menu();
    if (pending != Pending::nothing)
        host.start_record.error_message = "Server closed the connection; try again.";
    host.start_record.reconnect_request = pending == Pending::reconnect;
    for (auto _ : state) {
        host.submit(press);
        benchmark::DoNotOptimize(host.forms.empty() ? nullptr : host.last_form().data());
        host.forget_calls();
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
    Host host;
    host.start_menu();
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
