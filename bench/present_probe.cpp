// Preloaded into the window host (and the bare baseline) by
// scripts/bench-window.sh: notes the wall clock of every frame presented and
// the process's peak resident memory at that moment, so that the script can
// tell the time to the first frame, the memory it took to get there, how long
// an input took to show, and count frames drawn while the menu sits idle,
// without any change to the programs themselves.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using Present = void (*)(void*);
using CreateTexture = void* (*)(void*, unsigned, int, int, int);

int probe_fd() {
    static const int fd = [] {
        const char* path = std::getenv("VELLMORA_PROBE_FILE");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

}  // namespace

// SDL_RenderPresent(SDL_Renderer*), seen through a pointer it never reads.
extern "C" __attribute__((visibility("default"))) void SDL_RenderPresent(void* renderer) {
    static const auto real = reinterpret_cast<Present>(::dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
    if (const int fd = probe_fd(); fd >= 0) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        char line[96];
        // pid, nanoseconds since the epoch, peak resident kilobytes
        const int n =
            std::snprintf(line, sizeof line, "%d %lld%09ld %ld\n", static_cast<int>(::getpid()),
                          static_cast<long long>(now.tv_sec), now.tv_nsec, usage.ru_maxrss);
        if (n > 0) (void)!::write(fd, line, static_cast<std::size_t>(n));
    }
}

// SDL_CreateTexture(renderer, format, access, w, h): with VELLMORA_PROBE_TEXTURES
// set, each texture's size goes to standard error, which tells the font
// atlas's share of the memory from the rest.
extern "C" __attribute__((visibility("default"))) void* SDL_CreateTexture(void* renderer,
                                                                          unsigned format,
                                                                          int access, int w,
                                                                          int h) {
    static const auto real =
        reinterpret_cast<CreateTexture>(::dlsym(RTLD_NEXT, "SDL_CreateTexture"));
    static const bool report = std::getenv("VELLMORA_PROBE_TEXTURES") != nullptr;
    if (report)
        std::fprintf(stderr, "probe: texture %dx%d (%.1f MB)\n", w, h, w * 4.0 * h / (1 << 20));
    return real ? real(renderer, format, access, w, h) : nullptr;
}
