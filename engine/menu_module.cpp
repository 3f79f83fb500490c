#include "menu_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace vellmora {

// One dlopen of a menu file, closed when the last holder lets it go.
class LoadedLibrary {
public:
    // What tells one state of a file from another without reading it.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t changed_s = 0;
        std::int64_t changed_ns = 0;

        static FileIdentity of(const struct stat& st) {
            return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        }
        bool operator==(const FileIdentity&) const = default;
    };

    LoadedLibrary(void* handle, std::string path, FileIdentity identity)
        : handle_(handle), path_(std::move(path)), identity_(identity) {}
    ~LoadedLibrary() { ::dlclose(handle_); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    void* handle() const { return handle_; }
    bool is(const std::string& path, const FileIdentity& identity) const {
        return path_ == path && identity_ == identity;
    }

private:
    void* handle_;
    std::string path_;
    FileIdentity identity_;
};

namespace {

// The last menu file opened, kept loaded while it is unchanged on disk.
struct LastLibrary {
    std::mutex mutex;
    std::shared_ptr<const LoadedLibrary> library;
};

LastLibrary& last_library() {
    static LastLibrary last;
    return last;
}

}  // namespace

MenuModule::MenuModule(std::shared_ptr<const LoadedLibrary> library, void (*entry)(Engine*))
    : library_(std::move(library)), entry_(entry) {}

MenuModule::~MenuModule() = default;

MenuModule::MenuModule(MenuModule&& other) noexcept
    : library_(std::move(other.library_)), entry_(std::exchange(other.entry_, nullptr)) {}

MenuModule& MenuModule::operator=(MenuModule&& other) noexcept {
    if (this != &other) {
        library_ = std::move(other.library_);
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

    auto& last = last_library();
    std::lock_guard lock(last.mutex);
    using Identity = LoadedLibrary::FileIdentity;
    const Identity identity = Identity::of(st);
    if (!last.library || !last.library->is(load_path, identity)) {
        // Let the old file go first: the loader finds a loaded file by its
        // name, and would hand back the old code for a file replaced on disk.
        last.library.reset();
        ::dlerror();
        void* handle = ::dlopen(load_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            const std::string text = why ? why : "unknown loader error";
            return Failure{"the menu file is not a loadable module",
                           "Could not load the menu file " + path + ": " + text};
        }
        auto library = std::make_shared<const LoadedLibrary>(handle, load_path, identity);
        auto result = from_library(std::move(library), path);
        if (auto* module = std::get_if<MenuModule>(&result)) last.library = module->library_;
        return result;
    }
    return from_library(last.library, path);
}

std::variant<MenuModule, MenuModule::Failure> MenuModule::from_library(
    std::shared_ptr<const LoadedLibrary> library, const std::string& path) {
    void* handle = library->handle();
    ::dlerror();
    void* symbol = ::dlsym(handle, "vellmora_menu_start");
    if (const char* why = ::dlerror(); why || !symbol) {
        const std::string text = why ? why : "vellmora_menu_start is null";
        return Failure{"the menu file has no vellmora_menu_start",
                       "Could not find vellmora_menu_start in the menu file " + path + ": " + text};
    }
    // A module without the version was built before the boundary had one,
    // which is another version as much as a different number is.
    const void* version_symbol = ::dlsym(handle, "vellmora_menu_api_version");
    if (!version_symbol) {
        return Failure{"the menu file has no boundary version",
                       "Could not run the menu file " + path +
                           ": it exports no vellmora_menu_api_version, so it was built for "
                           "another engine"};
    }
    const int version = *static_cast<const int*>(version_symbol);
    if (version != menu_api_version) {
        const std::string built = std::to_string(version);
        const std::string ours = std::to_string(menu_api_version);
        return Failure{"the menu file was built for boundary version " + built + ", not " + ours,
                       "Could not run the menu file " + path +
                           ": it was built for boundary version " + built +
                           " and this engine runs version " + ours};
    }
    // POSIX guarantees that a function's address survives the trip through
    // void*; the cast is the documented way back.
    auto entry = reinterpret_cast<void (*)(Engine*)>(symbol);
    return MenuModule(std::move(library), entry);
}

}  // namespace vellmora
