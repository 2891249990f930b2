/*
 * Runs the program under test either inside the test process or as a child process, and reads back
 * what it leaves behind. A child run gets a temporary folder that holds its script, its redirected
 * output and any snapshots it writes there, so the folder has to outlive the reading of those
 * files. Both child entry points build an argument list and share one fork-and-wait routine.
 * Snapshots are then decoded from PCX into indexed pixels and a palette for the tests to compare.
 */
#include "support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backend.h"
#include "main.h"
#include "pc.h"

namespace zv::test {

// mkdtemp replaces the X's in place, so the template becomes the real name. On failure path_ stays
// empty, which the run functions and the destructor test for.
TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelvora-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Runs the program's main in this process, with `folder` as the working directory; -2 means the
// folder could not be entered or the old one not restored. Backend and configuration are
// process-wide, so both are put back afterwards for the next test.
int run_main_in(pc::Backend& backend, const std::string& folder,
                const std::vector<std::string>& args) {
    char old[4096];
    if (!::getcwd(old, sizeof old) || ::chdir(folder.c_str()) != 0) return -2;
    pc::set_backend(&backend);
    pc::config() = pc::Config{};
    pc::config().data_dir = ZV_DATA_DIR;
    std::vector<std::string> words{"zelvora"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, which must not grow or change from here on.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int result = zelvora_main(int(words.size()), argv.data());
    pc::set_backend(nullptr);
    pc::config() = pc::Config{};
    if (::chdir(old) != 0) result = -2;
    return result;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "";
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

namespace {

void run_in(RunResult& r, std::vector<std::string> argv, const std::vector<std::string>& env,
            int timeout_s) {
    const std::string out = r.dir.file(".stdout"), err = r.dir.file(".stderr");
    argv.insert(argv.begin(), ZV_BIN);
    const pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
        // _exit, unlike exit, keeps the child from flushing stdio buffers copied from the parent.
        if (::chdir(r.dir.path().c_str()) != 0) ::_exit(127);
        // "NAME=value" sets a variable, "NAME=" sets it empty and a bare "NAME" removes it.
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::alarm(unsigned(timeout_s)); // survives exec: a hung run is ended by SIGALRM
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    // Tries again when a signal interrupts the wait.
    while (::wait4(pid, &status, 0, &ru) < 0) {
    }
    r.max_rss_kb = ru.ru_maxrss;
    // Death by signal is told as 128 plus its number: a timeout's SIGALRM (14) on Linux gives 142.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out);
    r.err = read_file(err);
}

} // namespace

RunResult run_zelvora(const std::vector<std::string>& args, const std::string& script_text,
                      int timeout_s) {
    RunResult r;
    if (r.dir.path().empty()) return r;
    const std::string script = r.dir.file(".script");
    std::ofstream(script, std::ios::binary) << script_text;
    std::vector<std::string> argv = {"--headless", "--script", script};
    bool own_data = false;
    // Accepts both "--data DIR" and "--data=DIR"; the default folder is added only when neither is
    // given.
    for (const std::string& a : args) own_data |= a == "--data" || a.rfind("--data=", 0) == 0;
    if (!own_data) {
        argv.push_back("--data");
        argv.push_back(ZV_DATA_DIR);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    run_in(r, argv, {}, timeout_s);
    return r;
}

RunResult run_zelvora_raw(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          int timeout_s) {
    RunResult r;
    if (r.dir.path().empty()) return r;
    run_in(r, args, env, timeout_s);
    return r;
}

Pcx read_pcx(const std::string& path) {
    Pcx p;
    const std::string d = read_file(path);
    if (d.size() < 128 + 769) return p;
    auto u8 = [&d](size_t i) { return uint8_t(d[i]); };
    auto u16 = [&](size_t i) { return int(u8(i) | u8(i + 1) << 8); };
    if (u8(0) != 10 || u8(2) != 1 || u8(3) != 8 || u8(65) != 1) return p;
    // The corners are inclusive: 0 to 639 is 640 pixels. Each stored line may be longer than that
    // through padding.
    const int x1 = u16(4), y1 = u16(6), x2 = u16(8), y2 = u16(10), bpl = u16(66);
    if (x2 < x1 || y2 < y1 || bpl < x2 - x1 + 1) return p;
    p.width = x2 - x1 + 1;
    p.height = y2 - y1 + 1;
    p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
    const size_t end = d.size() - 769; // the palette marker and 768 palette bytes close the file
    if (u8(end) != 12) return p;
    size_t at = 128;
    std::vector<uint8_t> line(static_cast<size_t>(bpl));
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        while (x < bpl) {
            if (at >= end) return p;
            uint8_t c = u8(at++), n = 1;
            // Two high bits set mark a run: 0xC5 0x07 is five pixels of colour 7. Other bytes are
            // single pixels.
            if ((c & 0xC0) == 0xC0) {
                n = c & 0x3F;
                if (at >= end) return p;
                c = u8(at++);
            }
            // A run is cut at the line's end; whatever is left of it does not carry into the next
            // line.
            for (; n > 0 && x < bpl; --n) line[size_t(x++)] = c;
        }
        std::copy(line.begin(), line.begin() + p.width, p.pixels.begin() + ptrdiff_t(y) * p.width);
    }
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            p.palette[size_t(i)][size_t(k)] = u8(end + 1 + size_t(i) * 3 + size_t(k));
    // Set only once everything has decoded; earlier returns may leave a size and partial pixels
    // behind, so callers must check ok first.
    p.ok = true;
    return p;
}

// A failed decode is recorded as a non-fatal failure, and the test goes on with the incomplete
// picture.
Pcx snapped(const RunResult& r, const std::string& name) {
    Pcx p = read_pcx(r.dir.file(name));
    if (!p.ok) ADD_FAILURE() << name << " missing";
    return p;
}

} // namespace zv::test
