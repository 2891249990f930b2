// The installation's data-file search and its messages.
#include "data_search.h"

#include "escape.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZV_INSTALLED_DATA_DIR
#define ZV_INSTALLED_DATA_DIR "/usr/local/share/zelvora"
#endif

namespace zv::pc {

namespace {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// What stands at `path` when it is not a data file the program can read: "" when nothing is
// there at all.
std::string what_is_at(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // A link is there, but what it names is not: not "not found", since something is.
            char target[4096];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            std::string to;
            for (ssize_t i = 0; i < n; ++i) {
                // Written so that the message stays one printable line.
                const auto c = static_cast<unsigned char>(target[i]);
                static const char hex[] = "0123456789abcdef";
                if (c >= 0x20 && c < 0x7F && c != '\\') {
                    to += char(c);
                } else {
                    to += c == '\\' ? std::string("\\\\")
                                    : std::string{'\\', 'x', hex[c >> 4], hex[c & 15]};
                }
            }
            if (err == ELOOP) return "is a symbolic link that leads round in a circle";
            return "is a symbolic link to '" + to + "', which " +
                   (err == ENOENT ? "does not exist"
                                  : std::string("cannot be reached (") + std::strerror(err) + ")");
        }
        errno = err;
        if (errno == ENOENT || errno == ENOTDIR) return "";
        if (errno == EACCES)
            return "cannot be reached: a folder on its way cannot be read (Permission denied)";
        return std::string("cannot be reached (") + std::strerror(errno) + ")";
    }
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe (FIFO), not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// What the machine asks: the configured search, read afresh at every call, so that a change of
// the configuration (a test's data folder) is seen at the next open.
class ConfiguredSearch final : public DataFileSearch {
  public:
    std::string resolve(const char* name) const override {
        return configured_search().resolve(name);
    }
    std::string open_failure(const char* name) const override {
        return configured_search().open_failure(name);
    }
    std::string shown(const char* name) const override {
        return shown_path(configured_search().resolve(name));
    }
};

const ConfiguredSearch g_configured;

} // namespace

namespace {

// The folders before the edition's own copies are put in: with --data only that folder;
// otherwise the current folder (""), beside the executable, the installed data folder, and
// ../share/zelvora from the executable's folder.
std::vector<std::string> shared_folders(const Config& c) {
    if (!c.data_dir.empty()) return {c.data_dir};
    std::vector<std::string> dirs = {""};
    if (!c.exe_dir.empty()) dirs.push_back(c.exe_dir);
    dirs.push_back(ZV_INSTALLED_DATA_DIR);
    if (!c.exe_dir.empty()) {
        const size_t slash = c.exe_dir.find_last_of('/');
        const std::string parent = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : c.exe_dir.substr(0, slash);
        const std::string shared = join(parent, "share/zelvora");
        if (shared != ZV_INSTALLED_DATA_DIR) dirs.push_back(shared);
    }
    return dirs;
}

} // namespace

const char* edition_folder(Lang lang) {
    return lang == Lang::en ? "en" : "";
}

std::vector<std::string> data_folders(const Config& c) {
    std::vector<std::string> shared = shared_folders(c);
    const std::string edition = edition_folder(c.lang);
    if (edition.empty()) return shared;
    // In each folder, the edition's own copy (its subfolder) comes before the shared one: the
    // English edition's pictures carry English words, its fonts and sphere are the Malay ones.
    std::vector<std::string> dirs;
    for (const std::string& d : shared) {
        dirs.push_back(join(d, edition.c_str()));
        dirs.push_back(d);
    }
    return dirs;
}

FolderSearch::FolderSearch(std::vector<std::string> folders, std::string given_dir)
    : folders_(std::move(folders)), given_dir_(std::move(given_dir)) {}

std::vector<std::string> FolderSearch::candidates(const char* name) const {
    if (name[0] == '/') return {name};
    std::vector<std::string> paths;
    for (const std::string& d : folders_) paths.push_back(join(d, name));
    return paths;
}

std::string FolderSearch::described() const {
    std::string s;
    for (const std::string& d : folders_) {
        s += s.empty() ? "" : ", ";
        s += d.empty() ? "the current folder" : shown_path(d);
    }
    return s;
}

std::string FolderSearch::resolve(const char* name) const {
    if (!name || !*name) return "";
    for (const std::string& p : candidates(name))
        if (is_regular_file(p)) return p;
    return "";
}

std::string FolderSearch::open_failure(const char* name) const {
    if (!name || !*name) return "a data file without a name";
    const std::string path = resolve(name);
    if (!path.empty()) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return shown_path(path) + ": cannot be opened for reading (" + std::strerror(errno) +
                   ")";
        ::close(fd);
        return shown_path(path) + ": cannot be opened for reading";
    }
    // Nothing usable was found: say what stands where a file was looked for, if anything does.
    const std::vector<std::string> paths = candidates(name);
    std::string found;
    for (const std::string& p : paths) {
        const std::string what = what_is_at(p);
        if (what.empty()) continue;
        found += found.empty() ? "" : "; ";
        found += shown_path(p) + ": " + what;
    }
    if (found.empty() && !given_dir_.empty()) {
        // The folder given with --data is itself what is wrong.
        struct stat st {};
        if (::stat(given_dir_.c_str(), &st) != 0 && errno == ENOENT)
            return shown_path(given_dir_) + ": no such data folder";
        if (::stat(given_dir_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return shown_path(given_dir_) + ": is not a folder (the data folder holds " + name +
                   ")";
    }
    if (found.empty()) return std::string(name) + ": not found (looked in " + described() + ")";
    if (paths.size() > 1) found += " (looked in " + described() + ")";
    return found;
}

FolderSearch configured_search() {
    return FolderSearch(data_folders(config()), config().data_dir);
}

void install_data_search() {
    set_data_file_search(&g_configured);
}

} // namespace zv::pc
