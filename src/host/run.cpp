#include "run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "data_search.h"
#include "recorder.h"

namespace zv::pc {

namespace {

int end_with(const FrontEnd& front, int code, const std::string& out, const std::string& err) {
    std::fflush(stdout);
    std::fflush(stderr);
    return front.ended ? front.ended(code, out, err) : code;
}

// A message of the command line's kind: "zelvora: ..." on standard error.
int fail(const FrontEnd& front, int code, const std::string& why) {
    const std::string line = "zelvora: " + why + "\n";
    std::fputs(line.c_str(), stderr);
    return end_with(front, code, "", line);
}

} // namespace

int run_program(int argc, char** argv, const FrontEnd& front) {
#ifdef SIGXFSZ
    // A write past the file-size limit (`ulimit -f`) would end the program by this signal, the
    // learner's session with it and a part of a picture left on disk; ignored, that write fails
    // with EFBIG as on a full disk, which every writer of the program sees and names.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Options opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) return fail(front, 2, error);
    if (opt.help || opt.version) {
        // Written and flushed here, so that a full disk or a closed pipe is an error, not a
        // silent success.
        const std::string text = opt.help ? usage_text() : version_text();
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (!written || std::fflush(stdout) != 0 || std::ferror(stdout))
            return fail(front, 1,
                        std::string("cannot write the ") + (opt.help ? "help" : "version") +
                            " text: " + std::strerror(errno));
        return end_with(front, 0, text, "");
    }
    if (front.refuse) {
        const std::string why = front.refuse(opt);
        if (!why.empty()) return fail(front, 2, why);
    }

    config() = opt.machine;
    if (front.configure) front.configure(config());
    install_data_search();

    Script script;
    if (opt.headless && !load_script_file(opt.script.empty() ? "-" : opt.script, script, error))
        return fail(front, 2, error);
    std::unique_ptr<Backend> backend =
        front.open_backend(opt, opt.headless ? &script : nullptr, error);
    if (!backend) return fail(front, 255, error);

    set_backend(backend.get());
    std::vector<char*> args;
    for (std::string& a : opt.program_args) args.push_back(a.data());
    args.push_back(nullptr);
    const int result = front.program_main(int(args.size() - 1), args.data());
    int code = result == 0 ? 0 : (result & 0xFF);
    std::string out, err;
    if (front.program_ended) front.program_ended(*backend, result, code, out, err);
    // The console's last line ("_init_640x400(): " before graphics) is ended, so that the
    // shell's prompt starts on a line of its own.
    if (console_line_open()) {
        std::fputc('\n', stdout);
        out += '\n';
    }
    std::fflush(stdout);
    if (front.before_close) front.before_close(*backend, result);
    set_backend(nullptr);
    backend.reset(); // closes a recording
    // The console's lines are output the user may have asked to keep (`> log.txt`): a standard
    // output that did not take them all (a full disk) is said, and the run is not a success.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int why = errno;
        // The reason is known when this last flush met it; an earlier write's is gone.
        const std::string line =
            std::string("zelvora: the standard output could not be written completely") +
            (why ? std::string(": ") + std::strerror(why) : "") + "\n";
        std::fputs(line.c_str(), stderr);
        err += line;
        if (code == 0) code = 1;
    }
    // A recording that could not be written completely has been named on standard error; the
    // session ended normally, but what the user asked to keep is lost, so it is not a success.
    if (result == 0 && recording_failed()) code = 1;
    return end_with(front, code, out, err);
}

} // namespace zv::pc
