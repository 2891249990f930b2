// DOS files: handles over the host's files, the data files opened where the installation's search
// finds them, the reason of the last failure.
#include "machine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::pc {

using namespace detail;

namespace {

std::string join(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int new_handle(std::FILE* f, bool writable) {
    Machine& mc = m();
    for (int i = kFirstDosHandle; i < kMaxDosHandles; ++i) {
        if (!mc.files[size_t(i)]) {
            mc.files[size_t(i)] = f;
            mc.writable[size_t(i)] = writable;
            return i;
        }
    }
    std::fclose(f); // too many open files
    return -1;
}

std::FILE* file_of(int handle) {
    if (handle < kFirstDosHandle || handle >= kMaxDosHandles) return nullptr;
    return m().files[size_t(handle)];
}

} // namespace

namespace {
// The reason of the last failed file call (errno), for function 0x59.
int g_dos_errno = 0;
bool dos_failed() {
    g_dos_errno = errno;
    return false;
}
} // namespace

namespace {
// The installation's search, put in by the front end.
const DataFileSearch* g_data_search = nullptr;

std::string data_path(const char* name) {
    if (!name || !*name) return "";
    if (g_data_search) return g_data_search->resolve(name);
    return name; // opened, and taken only when it is a regular file, by dos_open
}
} // namespace

void set_data_file_search(const DataFileSearch* search) {
    g_data_search = search;
}

std::string data_open_failure(const char* name) {
    if (!name || !*name) return "a data file without a name";
    if (g_data_search) return g_data_search->open_failure(name);
    return std::string(name) + ": cannot be opened for reading";
}

std::string data_file_path(const char* name) {
    if (!name || !*name) return "";
    if (g_data_search) return g_data_search->shown(name);
    return name;
}

int dos_open(const char* name, int access) {
    // The program asks for read/write access to its data files, but never writes them; they
    // are opened for reading so that an installation the learner cannot write to still starts.
    (void)access;
    const std::string path = data_path(name);
    if (path.empty()) return -1;
    // Opened without waiting (a named pipe put in the file's place since it was found would
    // otherwise block until a writer comes) and taken only if it is still a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return -1;
    }
    return new_handle(f, false);
}

int dos_create(const char* name) {
    if (!name || !*name) return -1;
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return dos_failed(), -1;
    return new_handle(f, true);
}

int32_t dos_read(int handle, void* buf, uint16_t len) {
    std::FILE* f = file_of(handle);
    if (!f || (!buf && len) || m().writable[size_t(handle)]) return -1;
    const size_t n = len ? std::fread(buf, 1, len, f) : 0;
    if (n < len && std::ferror(f)) {
        std::clearerr(f);
        return -1;
    }
    return int32_t(n);
}

int32_t dos_write(int handle, const void* buf, uint16_t len) {
    std::FILE* f = file_of(handle);
    if (!f || (!buf && len) || !m().writable[size_t(handle)]) return -1;
    const size_t n = len ? std::fwrite(buf, 1, len, f) : 0;
    if (n < len) return dos_failed(), -1;
    return int32_t(n);
}

void dos_seek(int handle, uint32_t ofs) {
    if (std::FILE* f = file_of(handle)) std::fseek(f, long(ofs), SEEK_SET);
}

int32_t dos_tell(int handle) {
    std::FILE* f = file_of(handle);
    if (!f) return -1;
    const long t = std::ftell(f);
    return t < 0 || t > 0x7FFFFFFF ? -1 : int32_t(t);
}

bool dos_close(int handle) {
    std::FILE* f = file_of(handle);
    if (!f) return false;
    // Written bytes wait in the library's buffer; a disk that is full shows here at the latest.
    const bool error = std::ferror(f) != 0;
    const bool closed = std::fclose(f) == 0;
    m().files[size_t(handle)] = nullptr;
    if (error) {
        g_dos_errno = EIO;
        return false;
    }
    return closed || dos_failed();
}

int dos_create_temp(const char* name, std::string& temp_name) {
    if (!name || !*name) return -1;
    // Created exclusively (never an existing file), readable as any file the program creates.
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string t = std::string(name) + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(serial++) + ".tmp";
        const int fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            dos_failed();
            return -1;
        }
        std::FILE* f = ::fdopen(fd, "wb");
        if (!f) {
            dos_failed();
            ::close(fd);
            ::unlink(t.c_str());
            return -1;
        }
        const int h = new_handle(f, true);
        if (h < 0) {
            g_dos_errno = EMFILE;
            ::unlink(t.c_str());
            return -1;
        }
        temp_name = t;
        return h;
    }
    g_dos_errno = EEXIST;
    return -1;
}

bool dos_rename(const char* from, const char* to) {
    if (!from || !to) return false;
    return std::rename(from, to) == 0 || dos_failed();
}

int dos_rename_new(const char* from, const char* to) {
    if (!from || !to) return -1;
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    // One step that refuses an existing name, where the file system has it.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 1;
    if (errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return dos_failed(), -1;
#endif
    // Else a hard link, which refuses an existing name too, and the old name removed.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 1;
    }
    if (errno == EEXIST) return 0;
    // A file system without links (FAT): look first; a name taken in between is replaced.
    struct stat st {};
    if (::lstat(to, &st) == 0) return 0;
    return dos_rename(from, to) ? 1 : -1;
}

bool dos_delete(const char* name) {
    if (!name) return false;
    return std::remove(name) == 0 || dos_failed();
}

std::string dos_full_name(const char* name) {
    if (!name) return "";
    if (name[0] == '/') return name;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return name;
    return join(buf, name);
}

std::string dos_error_text() {
    return g_dos_errno ? std::strerror(g_dos_errno) : "unknown error";
}

} // namespace zv::pc
