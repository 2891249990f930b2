#include "pcx_snap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace zv::pc {

namespace {

// Writes all of `len` bytes; false with errno set when the file takes fewer.
bool write_all(int fd, const uint8_t* p, size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        len -= size_t(n);
    }
    return true;
}

// Closes `fd`, keeping the errno of an earlier failure; false when the close fails.
bool close_keeping_errno(int fd, bool ok) {
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = saved;
    return closed;
}

bool write_direct(const std::string& path, const std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool ok = write_all(fd, out.data(), out.size());
    return close_keeping_errno(fd, ok) && ok;
}

bool write_replacing(const std::string& path, const std::vector<uint8_t>& out) {
    static unsigned serial = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string temp =
            path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = write_all(fd, out.data(), out.size());
        const bool ok = close_keeping_errno(fd, written) && written &&
                        ::rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            const int saved = errno;
            ::unlink(temp.c_str());
            errno = saved;
        }
        return ok;
    }
    errno = EEXIST;
    return false;
}

} // namespace

bool write_snapshot_pcx(const std::string& path, const uint8_t* pixels, int width, int height,
                        const uint8_t (*dac)[3]) {
    if (!pixels || !dac || width < 1 || height < 1 || width > kMaxSnapshotWidth || height > 65535 ||
        path.empty()) {
        errno = EINVAL;
        return false;
    }
    uint8_t h[128] = {};
    auto put16 = [&h](int at, int v) {
        h[at] = uint8_t(v & 0xFF);
        h[at + 1] = uint8_t(v >> 8);
    };
    h[0] = 10;                      // manufacturer: ZSoft
    h[1] = 5;                       // version 3.0 with a 256-colour palette
    h[2] = 1;                       // run-length encoding
    h[3] = 8;                       // bits per pixel
    put16(8, width - 1);            // x2
    put16(10, height - 1);          // y2
    put16(12, width);               // horizontal resolution
    put16(14, height);              // vertical resolution
    h[65] = 1;                      // one plane
    put16(66, width + (width & 1)); // bytes per line: always even
    put16(68, 1);                   // palette information: colour

    std::vector<uint8_t> out;
    const size_t area = size_t(width) * size_t(height);
    out.reserve(128 + 2 * area + size_t(height) + 769);
    out.insert(out.end(), h, h + 128);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t c = row[x];
            if ((c & 0xC0) == 0xC0) out.push_back(0xC1);
            out.push_back(c);
        }
        if (width & 1) out.push_back(0); // the pad byte of an odd-width line
    }
    out.push_back(12);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) out.push_back(uint8_t((dac[i][k] & 0x3F) << 2));

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A folder is refused as a folder; a device or a pipe takes the picture as it is
        // written (there is no file to keep whole, and no name beside it to use).
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        return write_direct(path, out);
    }
    // A link to a picture stays a link: the file it names is the one replaced.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            const std::string target(real);
            std::free(real);
            return write_replacing(target, out);
        }
    }
    return write_replacing(path, out);
}

} // namespace zv::pc
