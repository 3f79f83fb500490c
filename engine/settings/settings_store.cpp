#include "settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

struct Setting {
    std::string key;
    std::string value;
};

// A line is a setting when it has an '=' with a non-blank key before it and
// is not a comment.
std::optional<Setting> parse_line(std::string_view line) {
    const std::string_view content = trim(line);
    if (content.empty() || content.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    const std::string_view raw = trim(line.substr(eq + 1));
    std::optional<std::string> value = unquote(raw);
    return Setting{std::string(key), value ? std::move(*value) : std::string(raw)};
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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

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
    values_.insert_or_assign(std::string(key), std::string(value));
}

void SettingsStore::set_bool(std::string_view key, bool value) {
    set(key, value ? "true" : "false");
}

void SettingsStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::map<std::string, std::string> SettingsStore::all() const {
    return {values_.begin(), values_.end()};
}

std::optional<std::string> SettingsStore::load(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int err = errno;
        if (err == ENOENT) {
            lines_.clear();
            values_.clear();
            return std::nullopt;
        }
        return "Could not open the settings file " + path + ": " + error_text(err);
    }
    std::string text;
    char buffer[16 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    if (std::ferror(file.get())) {
        const int err = errno;
        return "Could not read the settings file " + path + ": " + error_text(err);
    }

    std::string_view rest = text;
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (rest.starts_with(bom)) rest.remove_prefix(bom.size());

    std::vector<Line> lines;
    std::map<std::string, std::string, std::less<>> values;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::optional<Setting> setting = parse_line(line);
        if (setting) {
            lines.push_back(Line{std::string(line), setting->key});
            values.insert_or_assign(std::move(setting->key), std::move(setting->value));
        } else {
            lines.push_back(Line{std::string(line), std::nullopt});
        }
    }
    lines_ = std::move(lines);
    values_ = std::move(values);
    return std::nullopt;
}

std::optional<std::string> SettingsStore::save(const std::string& path) const {
    for (const auto& [key, value] : values_) {
        if (!key_can_be_written(key)) {
            return "Could not save the settings file " + path + ": the key \"" + key +
                   "\" cannot be written to it";
        }
    }

    std::string text;
    std::map<std::string_view, bool, std::less<>> written;
    for (const Line& line : lines_) {
        if (!line.key) {
            text += line.text;
            text += '\n';
            continue;
        }
        const auto it = values_.find(*line.key);
        if (it == values_.end() || written[it->first]) continue;  // removed, or a later duplicate
        written[it->first] = true;
        // An unchanged setting keeps its line as the user wrote it.
        const std::optional<Setting> old = parse_line(line.text);
        text += old && old->value == it->second ? line.text : format_line(it->first, it->second);
        text += '\n';
    }
    for (const auto& [key, value] : values_) {  // the map is sorted, so new keys are too
        if (!written.contains(key)) text += format_line(key, value) + '\n';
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
