// The browser build's entry: the page passes the command line (its `?arg=` values, and
// `--script FILE` when it runs a script), this sets up the emulated machine and the backend (the
// live page, or the headless runner inside the page), runs the program's own main and tells the
// page how it ended.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "platform/web_backend.h"
#include "zelvora/main.h"

#include <emscripten.h>

namespace {

// The page was opened with `&play=1`: a script plays in real time on the live page.
EM_JS(int, zv_page_play, (), { return Module.zvPlay ? 1 : 0; });

// Where the page's file system holds the three data files.
constexpr const char* kDataDir = "/data";

int finish(int code, const std::string& out, const std::string& err) {
    std::fflush(stdout);
    std::fflush(stderr);
    zv::pc::zv_page_finished(code, out.data(), int(out.size()), err.data(), int(err.size()));
    return code;
}

// Reads the whole script the page put into the file system; a folder, or anything that cannot
// be read, is refused with `why`.
bool read_script(const std::string& name, std::string& text, std::string& why) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "it is a folder";
        return false;
    }
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    const bool ok = !std::ferror(f);
    if (!ok) why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    using namespace zv::pc;
    Options opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) {
        const std::string line = "zelvora: " + error + "\n";
        std::fputs(line.c_str(), stderr);
        return finish(2, "", line);
    }
    if (opt.help || opt.version) {
        const std::string text = opt.help ? usage_text() : version_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return finish(0, text, "");
    }
    if (!opt.record.empty()) {
        const std::string line = "zelvora: --record needs the desktop window; the page cannot "
                                 "write a recording\n";
        std::fputs(line.c_str(), stderr);
        return finish(2, "", line);
    }

    config() = opt.machine;
    if (config().data_dir.empty()) config().data_dir = kDataDir;

    std::unique_ptr<Backend> backend;
    WebScriptBackend* scripted = nullptr;
    WebLiveBackend* live = nullptr;
    if (opt.headless) {
        // The page has put the script it fetched into its file system.
        std::string text, why;
        if (opt.script == "-") why = "the page has no standard input";
        if (!why.empty() || !read_script(opt.script, text, why)) {
            const std::string line =
                "zelvora: cannot read the script '" + printable(opt.script) + "': " + why + "\n";
            std::fputs(line.c_str(), stderr);
            return finish(2, "", line);
        }
        Script script;
        if (!load_script(std::move(text), script, error)) {
            const std::string line = "zelvora: " + printable(opt.script) + ": " + error + "\n";
            std::fputs(line.c_str(), stderr);
            return finish(2, "", line);
        }
        auto b = std::make_unique<WebScriptBackend>(std::move(script), opt.fps, zv_page_play());
        scripted = b.get();
        backend = std::move(b);
    } else {
        auto b = std::make_unique<WebLiveBackend>(opt.fps);
        live = b.get();
        backend = std::move(b);
    }

    set_backend(backend.get());
    std::vector<char*> args;
    for (std::string& a : opt.program_args) args.push_back(a.data());
    args.push_back(nullptr);
    const int result = zv::zelvora_main(int(args.size() - 1), args.data());
    // What the program left on the display (the console after leaving, or a start-up
    // failure's message) stays on the page.
    if (live) live->flush();
    if (scripted) scripted->flush();
    int code = result == 0 ? 0 : (result & 0xFF);
    std::string out, err;
    if (scripted) {
        if (scripted->failed()) code = 2;
        out = scripted->out();
        err = scripted->err();
    }
    // The console's last line ("_init_640x400(): " before graphics) is ended, as a terminal
    // would be left.
    if (console_line_open()) {
        std::fputc('\n', stdout);
        out += '\n';
    }
    set_backend(nullptr);
    backend.reset();
    return finish(code, out, err);
}
