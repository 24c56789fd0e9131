// lesson-driver: runs the lesson on a virtual clock with no window, reads commands (one a
// line, from a file or standard input) and prints the trace as JSON lines.
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "tools/driver/Session.h"

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed. A value
    // already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    driver::Session::Options options;
    options.out = &std::cout;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            options.seed = std::stoull(argv[++i]);
        else if (a == "--assets" && i + 1 < argc)
            options.assetsDir = argv[++i];
        else if (a == "--trace-ticks")
            options.traceTicks = true;
        else if (a == "--base" && i + 1 < argc) {
            // Trailing slashes are dropped, so "host/api//" becomes "host/api".
            std::string& base = options.settings.serverBase;
            base = argv[++i];
            while (!base.empty() && base.back() == '/') base.pop_back();
        } else if (a == "--ca" && i + 1 < argc)
            options.settings.caFile = argv[++i];
        else if (a == "--help") {
            std::cout << "usage: lesson-driver [--seed N] [--assets DIR] [--trace-ticks] "
                         "[--base URL] [--ca FILE] [SCRIPT]\n";
            return 0;
        } else
            script = a;
    }
    // The session lives inside this block, so it is destroyed before `app`. Status 2 means that an
    // exception left the session or the script could not be opened; commands that fail are only
    // reported in the trace and leave the status at 0.
    try {
        driver::Session session(options);
        // Without a script name the commands come from standard input. If several are given, the
        // last one counts.
        if (script.empty()) {
            session.run(std::cin);
        } else {
            std::ifstream in(script);
            if (!in) {
                std::cerr << "cannot read " << script << "\n";
                return 2;
            }
            session.run(in);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return 0;
}
