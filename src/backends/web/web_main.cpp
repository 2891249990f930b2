// The browser build's entry: the page passes the command line (its `?arg=` values, and
// `--script FILE` when it runs a script); the run every front end shares (run.h) then goes with
// the page's backends (the live page, or the headless runner inside the page) and tells the page
// how it ended.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "escape.h"
#include "main.h"
#include "run.h"
#include "web_backend.h"

#include <emscripten.h>

namespace {

// The page was opened with `&play=1`: a script plays in real time on the live page.
EM_JS(int, zv_page_play, (), { return Module.zvPlay ? 1 : 0; });

// The script of the page's address (?script=NAME): 1 when there is one, with the name it was
// fetched by in `path` and, when the page could not fetch it, the reason in `why` ("" else).
// clang-format off
EM_JS(int, zv_page_script, (char* path, int path_size, char* why, int why_size), {
    const s = Module.zvScript;
    if (!s) return 0;
    stringToUTF8(s.path, path, path_size);
    stringToUTF8(s.error || "", why, why_size);
    return 1;
});
// clang-format on

// The script the page fetched, if any: its name, and why it could not be read.
struct PageScript {
    bool given = false;
    std::string path, why;
};

PageScript page_script() {
    PageScript p;
    std::vector<char> path(4096), why(1024);
    p.given = zv_page_script(path.data(), int(path.size()), why.data(), int(why.size())) != 0;
    if (p.given) {
        p.path = path.data();
        p.why = why.data();
    }
    return p;
}

// Where the page's file system holds the three data files.
constexpr const char* kDataDir = "/data";

int finish(int code, const std::string& out, const std::string& err) {
    zv::pc::zv_page_finished(code, out.data(), int(out.size()), err.data(), int(err.size()));
    return code;
}

} // namespace

int main(int argc, char** argv) {
    using namespace zv::pc;
    // The page reads no file it was not given: a script comes only from its address, fetched
    // from the page's own folder; any other --script (a device, the standard input, a file of
    // the page's file system) is refused, as is the headless runner without one.
    const PageScript page = page_script();
    WebScriptBackend* scripted = nullptr;
    WebLiveBackend* live = nullptr;
    FrontEnd front;
    front.program_main = zv::zelvora_main;
    front.refuse = [&page](const Options& opt) -> std::string {
        if (!opt.record.empty())
            return "--record needs the desktop window; the page cannot write a recording";
        if (opt.headless && !page.given)
            return "the page runs a script only from its address: index.html?script=NAME";
        if (page.given && !page.why.empty())
            return "cannot read the script '" + printable(page.path) + "': " + page.why;
        if (page.given && opt.script != page.path)
            return "the page runs only the script of its address ('" + printable(page.path) +
                   "'); --script '" + printable(opt.script) + "' is refused";
        return "";
    };
    front.configure = [](Config& c) {
        if (c.data_dir.empty()) c.data_dir = kDataDir;
    };
    front.open_backend = [&](const Options& opt, Script* script,
                             std::string&) -> std::unique_ptr<Backend> {
        // The page's &scale= and &aspect= are the window's --scale and --aspect.
        WebScaling scaling;
        scaling.sharp = opt.scale != Scale::nearest;
        scaling.whole_multiples = opt.scale == Scale::integer;
        scaling.square_pixels = opt.square_aspect;
        if (script) {
            // The page has put the script it fetched into its file system.
            auto b = std::make_unique<WebScriptBackend>(std::move(*script), opt.fps, zv_page_play(),
                                                        scaling);
            scripted = b.get();
            return b;
        }
        auto b = std::make_unique<WebLiveBackend>(opt.fps, scaling);
        live = b.get();
        return b;
    };
    front.program_ended = [&](Backend&, int, int& code, std::string& out, std::string& err) {
        // What the program left on the display (the console after leaving, or a start-up
        // failure's message) stays on the page.
        if (live) live->flush();
        if (scripted) scripted->flush();
        if (scripted) {
            if (scripted->failed()) code = 2;
            out = scripted->out();
            err = scripted->err();
        }
    };
    front.ended = finish;
    return run_program(argc, argv, front);
}
