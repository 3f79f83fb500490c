#include "settings/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "settings/settings_line.h"

namespace vellmora {
namespace {

// Calls `visit(offset, line)` for each line of `text` from `start`, the line
// without its line feed; a last line without one counts too.
template <typename Visit>
void for_each_line(std::string_view text, std::size_t start, Visit visit) {
    for (std::size_t at = start; at < text.size();) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        visit(at, text.substr(at, end - at));
        at = end + 1;
    }
}

std::string_view line_at(std::string_view text, std::size_t at) {
    const auto end = text.find('\n', at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string error_text(int err) { return std::strerror(err); }

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now so that the caller sees close's error, which can be the
    // first report of a failed write on some file systems.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Removes the temporary file unless the rename has taken it over.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::string path_;
};

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The lines are 32-bit spans of the text.
constexpr std::size_t max_file_size = std::numeric_limits<std::uint32_t>::max();

// The whole file, read in one go; a missing file reads as the empty text.
struct FileRead {
    std::string text;
    int error = 0;                 // errno of the step that failed
    const char* failed = nullptr;  // "open" or "read"
};

FileRead read_whole_file(const std::string& path) {
    FileRead read;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        if (err != ENOENT) read = FileRead{{}, err, "open"};
        return read;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<std::uintmax_t>(st.st_size) >= max_file_size)
            return FileRead{{}, EFBIG, "read"};
        read.text.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return FileRead{{}, errno, "read"};
        }
        read.text.append(buffer, static_cast<std::size_t>(got));
        if (read.text.size() >= max_file_size) return FileRead{{}, EFBIG, "read"};
    }
    return read;
}

// An exclusive advisory lock on the file's folder, held from reading the file
// to renaming the new one over it. The folder and not the file: the rename
// replaces the file, and a lock on the old one would guard nothing.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Advisory only: a folder that does not open is saved into unlocked,
        // and the steps that follow report what is wrong with it.
        if (fd_.get() < 0) return;
        while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    int fd() const { return fd_.get(); }

private:
    Fd fd_;
};

}  // namespace

bool reads_as_yes(std::string_view text) {
    const std::string word = lower(settings_line::trim(text));
    return word == "true" || word == "yes" || word == "on" || word == "1";
}

std::optional<std::string> SettingsStore::get(std::string_view key) const {
    if (const auto it = overlay_.find(key); it != overlay_.end()) return it->second;
    return file_value(key);
}

bool SettingsStore::get_bool(std::string_view key, bool fallback) const {
    const std::optional<std::string> value = get(key);
    return value ? reads_as_yes(*value) : fallback;
}

void SettingsStore::set(std::string_view key, std::string_view value) {
    if (get(key) == value) return;
    overlay_.insert_or_assign(std::string(key), std::string(value));
    changes_.insert_or_assign(std::string(key), std::string(value));
}

void SettingsStore::set_bool(std::string_view key, bool value) {
    set(key, value ? "true" : "false");
}

void SettingsStore::remove(std::string_view key) {
    if (!get(key)) return;
    overlay_.insert_or_assign(std::string(key), std::nullopt);
    changes_.insert_or_assign(std::string(key), std::nullopt);
}

std::map<std::string, std::string> SettingsStore::all() const {
    std::map<std::string, std::string> values;
    for (std::size_t slot = 0; slot < index_.slot_count(); ++slot) {
        if (const std::optional<std::uint32_t> at = index_.line(slot)) {
            const auto setting = settings_line::parse(line_at(text_, *at));
            values.emplace(setting->key, setting->value());
        }
    }
    for (const auto& [key, value] : overlay_) {
        if (value)
            values.insert_or_assign(key, *value);
        else
            values.erase(key);
    }
    return values;
}

std::optional<std::string> SettingsStore::file_value(std::string_view key) const {
    // No line of a file has a key of another form, and the index compares
    // keys on that understanding.
    if (!settings_line::is_key_form(key)) return std::nullopt;
    const std::optional<std::size_t> slot = index_.find(text_, key);
    if (!slot) return std::nullopt;
    return settings_line::parse(line_at(text_, *index_.line(*slot)))->value();
}

std::optional<std::string> SettingsStore::load(const std::string& path) {
    FileRead read = read_whole_file(path);
    if (read.failed) {
        return std::string("Could not ") + read.failed + " the settings file " + path + ": " +
               error_text(read.error);
    }
    take(std::move(read.text));
    return std::nullopt;
}

void SettingsStore::take(std::string file) {
    // Two passes over the text and nothing kept per line: the first counts
    // the settings so that the index is made once at its final size.
    const std::string_view all = file;
    const bool bom = all.starts_with(byte_order_mark);
    const std::size_t start = bom ? byte_order_mark.size() : 0;
    std::size_t settings = 0;
    for_each_line(all, start, [&](std::size_t, std::string_view line) {
        if (settings_line::parse(line)) ++settings;
    });
    KeyIndex index(settings);
    std::array<KeyIndex::Setting, 32> batch;
    std::size_t batched = 0;
    for_each_line(all, start, [&](std::size_t at, std::string_view line) {
        const auto setting = settings_line::parse(line);
        if (!setting) return;
        batch[batched++] = {static_cast<std::uint32_t>(at), setting->key};
        if (batched < batch.size()) return;
        index.note(all, batch);
        batched = 0;
    });
    index.note(all, std::span(batch).first(batched));
    // The index holds offsets, not pointers, so moving the text is safe.
    text_ = std::move(file);
    byte_order_mark_ = bom;
    index_ = std::move(index);
    overlay_.clear();
    changes_.clear();
}

std::string SettingsStore::file_text() const {
    std::string text;
    text.reserve(text_.size() + 64);
    if (byte_order_mark_) text += byte_order_mark;
    const auto keep = [&](std::string_view line) {
        text += line;
        text += '\n';
    };
    // Per slot of the index: the key's first line has been written, and its
    // later lines are dropped.
    std::vector<bool> written(index_.slot_count());
    for_each_line(text_, byte_order_mark_ ? byte_order_mark.size() : 0,
                  [&](std::size_t at, std::string_view own) {
                      const std::optional<settings_line::Setting> setting =
                          settings_line::parse(own);
                      if (!setting) return keep(own);
                      const std::size_t slot = *index_.find(text_, setting->key);
                      if (written[slot]) return;
                      written[slot] = true;
                      std::string value;
                      if (const auto it = overlay_.find(setting->key); it != overlay_.end()) {
                          if (!it->second) return;  // removed
                          value = *it->second;
                      } else {
                          const std::uint32_t last = *index_.line(slot);
                          if (last == at) return keep(own);
                          value = settings_line::parse(line_at(text_, last))->value();
                      }
                      // An unchanged setting keeps its line as the user wrote it.
                      if (setting->value_is(value)) return keep(own);
                      keep(settings_line::format(setting->key, value));
                  });
    for (const auto& [key, value] : overlay_) {  // the map is sorted, so new keys are too
        if (value && !(settings_line::is_key_form(key) && index_.find(text_, key)))
            keep(settings_line::format(key, *value));
    }
    return text;
}

std::optional<std::string> SettingsStore::save(const std::string& path) {
    for (const auto& [key, value] : changes_) {
        if (value && !settings_line::is_key_form(key)) {
            return "Could not save the settings file " + path + ": the key \"" + key +
                   "\" cannot be written to it";
        }
    }

    const std::string dir = directory_of(path);
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp_name = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
    // Takes errno before building any text, which may allocate.
    const auto fail = [&](const char* what, const std::string& where, const char* tail = "") {
        const int err = errno;
        return "Could not save the settings file " + path + " (" + what + where + tail +
               "): " + error_text(err);
    };

    // From the read to the rename no other saving process may write the file.
    const FolderLock lock(dir);
    FileRead read = read_whole_file(path);
    if (read.failed) {
        // Writing over a file we cannot read would lose everything it holds.
        errno = read.error;
        return fail("reading ", path, " first");
    }
    SettingsStore on_disk;
    on_disk.take(std::move(read.text));
    on_disk.overlay_ = changes_;
    const std::string text = on_disk.file_text();

    Fd fd(::mkostemp(temp_name.data(), O_CLOEXEC));
    if (fd.get() < 0) return fail("creating a temporary file in ", dir);
    TempFile temp(temp_name);

    // Keep the permissions the user gave the file; a new one stays private.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && ::fchmod(fd.get(), st.st_mode & 07777) != 0) {
        return fail("setting permissions of ", temp.path());
    }
    if (!write_all(fd.get(), text)) return fail("writing ", temp.path());
    if (::fsync(fd.get()) != 0) return fail("syncing ", temp.path());
    if (fd.close() != 0) return fail("closing ", temp.path());
    if (::rename(temp.path().c_str(), path.c_str()) != 0) {
        return fail("renaming ", temp.path(), " over it");
    }
    temp.release();
    changes_.clear();

    // Without this the rename itself may not survive a crash. The new file is
    // already in place, so the message must not claim the old one was kept.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() < 0 || (::fsync(dir_fd.get()) != 0 && errno != EINVAL)) {
        const int err = errno;
        return "The settings file " + path + " was saved, but syncing its folder " + dir +
               " failed: " + error_text(err);
    }
    return std::nullopt;
}

}  // namespace vellmora
