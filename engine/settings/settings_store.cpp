#include "settings/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

namespace vellmora {
namespace {

constexpr std::string_view blanks = " \t\r";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The quoted form `"..."` knows exactly three escapes; anything else means
// the value was not written by us and is taken literally.
std::optional<std::string> unquote(std::string_view v) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        const char c = v[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= v.size()) return std::nullopt;
        switch (v[++i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

bool needs_quotes(std::string_view v) {
    if (v.empty()) return false;
    return v.find('\n') != std::string_view::npos || v.front() == '"' ||
           blanks.find(v.front()) != std::string_view::npos ||
           blanks.find(v.back()) != std::string_view::npos;
}

std::string quote(std::string_view v) {
    std::string out = "\"";
    for (char c : v) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

// A line is a setting when it has an '=' with a non-blank key before it and
// is not a comment. Both parts point into the line.
struct SettingText {
    std::string_view key;
    std::string_view raw_value;
    std::string value() const {
        std::optional<std::string> unquoted = unquote(raw_value);
        return unquoted ? std::move(*unquoted) : std::string(raw_value);
    }
};

std::optional<SettingText> parse_line(std::string_view line) {
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return SettingText{key, trim(line.substr(eq + 1))};
}

std::string format_line(std::string_view key, std::string_view value) {
    std::string line(key);
    line += " =";
    if (!value.empty()) {
        line += ' ';
        line += needs_quotes(value) ? quote(value) : std::string(value);
    }
    return line;
}

// Keys are written bare, so only those that read back as themselves can be
// saved.
bool key_can_be_written(std::string_view key) {
    return !key.empty() && key == trim(key) && key.front() != '#' &&
           key.find_first_of("=\n") == std::string_view::npos;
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
    const std::string word = lower(trim(text));
    return word == "true" || word == "yes" || word == "on" || word == "1";
}

std::optional<std::string> SettingsStore::get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool SettingsStore::get_bool(std::string_view key, bool fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    return reads_as_yes(it->second);
}

void SettingsStore::set(std::string_view key, std::string_view value) {
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), std::string(value));
    changes_.insert_or_assign(std::string(key), std::string(value));
}

void SettingsStore::set_bool(std::string_view key, bool value) {
    set(key, value ? "true" : "false");
}

void SettingsStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changes_.insert_or_assign(std::string(key), std::nullopt);
}

std::map<std::string, std::string> SettingsStore::all() const {
    return {values_.begin(), values_.end()};
}

std::string_view SettingsStore::line_text(const Line& line) const {
    return std::string_view(text_).substr(line.begin, line.size);
}

std::string_view SettingsStore::line_key(const Line& line) const {
    return std::string_view(text_).substr(line.key_begin, line.key_size);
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
    // One pass, and the lines keep only spans of the text: a big file costs
    // little more than its own size.
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
    std::map<std::string, std::string, std::less<>> values;
    const std::string_view all = file;
    const bool bom = all.starts_with(byte_order_mark);
    std::size_t at = bom ? byte_order_mark.size() : 0;
    while (at < all.size()) {
        auto end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(at, end - at);
        Line kept{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(line.size()), 0, 0};
        if (const std::optional<SettingText> setting = parse_line(line)) {
            kept.key_begin = static_cast<std::uint32_t>(setting->key.data() - all.data());
            kept.key_size = static_cast<std::uint32_t>(setting->key.size());
            std::string value = setting->value();
            const auto it = values.find(setting->key);
            if (it != values.end())
                it->second = std::move(value);
            else
                values.emplace(std::string(setting->key), std::move(value));
        }
        lines.push_back(kept);
        at = end + 1;
    }
    text_ = std::move(file);
    byte_order_mark_ = bom;
    lines_ = std::move(lines);
    values_ = std::move(values);
    changes_.clear();
}

std::string SettingsStore::file_text() const {
    std::string text;
    text.reserve(text_.size() + 64);
    if (byte_order_mark_) text += byte_order_mark;
    std::set<std::string_view, std::less<>> written;
    for (const Line& line : lines_) {
        const std::string_view own = line_text(line);
        if (line.key_size == 0) {
            text += own;
            text += '\n';
            continue;
        }
        const auto it = values_.find(line_key(line));
        if (it == values_.end() || !written.insert(it->first).second)
            continue;  // removed, or a later duplicate
        // An unchanged setting keeps its line as the user wrote it.
        const std::optional<SettingText> old = parse_line(own);
        if (old && old->value() == it->second)
            text += own;
        else
            text += format_line(it->first, it->second);
        text += '\n';
    }
    for (const auto& [key, value] : values_) {  // the map is sorted, so new keys are too
        if (!written.contains(key)) {
            text += format_line(key, value);
            text += '\n';
        }
    }
    return text;
}

std::optional<std::string> SettingsStore::save(const std::string& path) {
    for (const auto& [key, value] : changes_) {
        if (value && !key_can_be_written(key)) {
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
    for (const auto& [key, value] : changes_) {
        if (value)
            on_disk.values_.insert_or_assign(key, *value);
        else if (const auto it = on_disk.values_.find(key); it != on_disk.values_.end())
            on_disk.values_.erase(it);
    }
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
