// What loading a big settings file costs: time against reading the file's
// bytes in the same run, and memory against the file's size. The files are
// generated once per run in a temporary folder: "dense" is nothing but short
// `key = value` lines, "comments" has three comment lines to each setting.
//
// Peak memory is taken from a child, this program started anew, that loads
// the file and exits: its maximum resident set size, less that of a child
// that only exits, is what the load itself needed at its highest. A fresh
// process, not a fork, so that no memory the benchmarks left to the
// allocator is there to be reused.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t file_size = 50u << 20;

std::string make_text(std::string_view kind) {
    std::string text;
    text.reserve(file_size + 256);
    char line[128];
    for (unsigned n = 0; text.size() < file_size; ++n) {
        if (kind == "comments") {
            text += "# The next setting is generated for the benchmark.\n";
            text += "#   It stands for a note the user left here.\n";
            text += "\n";
        }
        const int size = std::snprintf(line, sizeof line, "k%u = %u\n", n, n * 7u % 1000u);
        text.append(line, static_cast<std::size_t>(size));
    }
    return text;
}

// The generated files, removed at the end of the run.
class Files {
public:
    Files() : dir_(fs::temp_directory_path() / ("settings_bench." + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        for (const char* kind : {"dense", "comments"}) {
            std::ofstream(path(kind), std::ios::binary) << make_text(kind);
        }
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string path(std::string_view kind) const { return (dir_ / kind).string(); }

private:
    fs::path dir_;
};

const Files& files() {
    static const Files made;
    return made;
}

// The baseline: the file's bytes read into one string, as the store reads it.
std::size_t read_bytes(const std::string& path) {
    std::string text;
    text.resize(fs::file_size(path));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(text.data());
    return got;
}

void BM_ReadSettingsFileBytes(benchmark::State& state, const char* kind) {
    const std::string path = files().path(kind);
    for (auto _ : state) benchmark::DoNotOptimize(read_bytes(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_LoadBigSettingsFile(benchmark::State& state, const char* kind) {
    const std::string path = files().path(kind);
    for (auto _ : state) {
        vellmora::SettingsStore store;
        if (store.load(path)) state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(store);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

// This process's peak resident set so far, in kilobytes (VmHWM, which
// starts anew with the program, where a child's rusage would count the
// parent's memory it was forked with).
long own_peak_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

// The peak resident set, in kilobytes, of this program run as `run_as`.
long child_peak_kb(const char* run_as, const std::string& path) {
    const std::string command =
        "'" + fs::read_symlink("/proc/self/exe").string() + "' " + run_as + " '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), ::pclose);
    long peak = -1;
    if (!out || std::fscanf(out.get(), "%ld", &peak) != 1) return -1;
    return peak;
}

void BM_LoadPeakMemory(benchmark::State& state, const char* kind) {
    const std::string path = files().path(kind);
    long idle = 0;
    long loaded = 0;
    for (auto _ : state) {
        idle = child_peak_kb("--exit", path);
        loaded = child_peak_kb("--load", path);
    }
    if (idle < 0 || loaded < 0) return state.SkipWithError("the child failed");
    state.counters["peak_per_file_byte"] =
        static_cast<double>(loaded - idle) * 1024.0 / static_cast<double>(fs::file_size(path));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}

BENCHMARK_CAPTURE(BM_ReadSettingsFileBytes, dense, "dense")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBigSettingsFile, dense, "dense")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadSettingsFileBytes, comments, "comments")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadBigSettingsFile, comments, "comments")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPeakMemory, dense, "dense")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPeakMemory, comments, "comments")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    using namespace std::literals;
    if (argc == 3 && (argv[1] == "--exit"sv || argv[1] == "--load"sv)) {
        vellmora::SettingsStore store;
        if (argv[1] == "--load"sv && (store.load(argv[2]) || !store.get("k1"))) return 1;
        std::printf("%ld\n", own_peak_kb());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
