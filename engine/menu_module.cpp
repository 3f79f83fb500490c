#include "menu_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vellmora {

MenuModule::MenuModule(void* handle, void (*entry)(Engine*)) : handle_(handle), entry_(entry) {}

MenuModule::~MenuModule() {
    if (handle_) ::dlclose(handle_);
}

MenuModule::MenuModule(MenuModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)) {}

MenuModule& MenuModule::operator=(MenuModule&& other) noexcept {
    if (this != &other) {
        if (handle_) ::dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
}

void MenuModule::start(Engine& engine) const {
    if (entry_) entry_(&engine);
}

std::variant<MenuModule, MenuModule::Failure> MenuModule::open(
    const std::optional<std::string>& setting) {
    if (!setting) return Failure{"main_menu_script is not set", std::nullopt};
    if (setting->empty()) return Failure{"main_menu_script is empty", std::nullopt};
    const std::string& path = *setting;

    // Checked apart from loading so that a file that is not there gets the
    // plain system reason, not the loader's wording.
    // Non-blocking, and only a regular file: the loader would wait for ever
    // on a FIFO that a writer holds open, or read a device without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        return Failure{"the menu file does not open: " + why,
                       "Could not open the menu file " + path + ": " + why};
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) {
        return Failure{"the menu file does not open: not a regular file",
                       "Could not open the menu file " + path + ": not a regular file"};
    }

    // Without a slash the loader would search the library paths instead of
    // the working folder, and could run some other file of that name.
    const std::string load_path = path.find('/') == std::string::npos ? "./" + path : path;
    ::dlerror();
    void* handle = ::dlopen(load_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        const std::string text = why ? why : "unknown loader error";
        return Failure{"the menu file is not a loadable module",
                       "Could not load the menu file " + path + ": " + text};
    }
    ::dlerror();
    void* symbol = ::dlsym(handle, "vellmora_menu_start");
    if (const char* why = ::dlerror(); why || !symbol) {
        const std::string text = why ? why : "vellmora_menu_start is null";
        ::dlclose(handle);
        return Failure{"the menu file has no vellmora_menu_start",
                       "Could not find vellmora_menu_start in the menu file " + path + ": " + text};
    }
    // POSIX guarantees that a function's address survives the trip through
    // void*; the cast is the documented way back.
    auto entry = reinterpret_cast<void (*)(Engine*)>(symbol);
    return MenuModule(handle, entry);
}

}  // namespace vellmora
