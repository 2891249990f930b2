// The run every front end shares: the command line read, --help and --version answered, the
// machine configured and its data search installed, the backend opened, the program's own main
// run with the program's arguments, and the exit code made of how it ended. A front end gives
// only what is its own: the backend it opens, what it refuses, and where the end is reported.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend.h"
#include "options.h"
#include "pc.h"
#include "script.h"

namespace zv::pc {

struct FrontEnd {
    // The program's main (zv::zelvora_main); only the entry point sees both it and the host.
    int (*program_main)(int argc, char** argv) = nullptr;
    // What the front end cannot do with these options, in one line ("" when it can); the run
    // ends with 2.
    std::function<std::string(const Options&)> refuse;
    // The machine beyond the options (the executable's folder, the page's data folder).
    std::function<void(Config&)> configure;
    // The backend: the headless runner with `script` (loaded from --script, or the standard
    // input) under --headless, else the front end's live display (`script` null). nullptr with
    // the reason in `error` when there is none; the run ends with 255.
    std::function<std::unique_ptr<Backend>(const Options&, Script* script, std::string& error)>
        open_backend;
    // Right after the program's main returned `result` (before the console's last line is
    // ended): what was left on the display is shown; the exit code may be changed and the
    // output captured by a scripted page handed over.
    std::function<void(Backend&, int result, int& code, std::string& out, std::string& err)>
        program_ended;
    // After the console's last line was ended, before the backend closes.
    std::function<void(Backend&, int result)> before_close;
    // Every end of the run goes through here, early ones too: the exit code, what went to
    // standard output and standard error (for a page that shows them); returns the exit code.
    std::function<int(int code, const std::string& out, const std::string& err)> ended;
};

int run_program(int argc, char** argv, const FrontEnd& front);

} // namespace zv::pc
