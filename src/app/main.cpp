// The game's entry point: reads the command line, composes the run and hands it to a main loop.
#include <csignal>
#include <iostream>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"

using vestara::App;
using vestara::CommandLine;

int main(int argc, char** argv) {
    CommandLine::Result parsed = CommandLine::Parse(argc, argv);
    switch (parsed.action) {
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            std::cout << parsed.message << std::flush;
            return 0;
        case CommandLine::Action::Error:
            std::cerr << parsed.message << '\n';
            return parsed.ExitCode();
        case CommandLine::Action::Run:
            break;
    }
    const vestara::Options& options = parsed.options;
    if (!options.headless) {
        // No front end is built into this binary yet.
        std::cerr << "vestara: the window is not available in this build; run without one with "
                     "'vestara --headless' (add --drive for automation)\n";
        return 2;
    }

    App app(options);
    std::string error;
    if (!app.Start(error)) {
        std::cerr << "vestara: " << error << '\n';
        return 1;
    }
    if (options.drive) {
        // A reader that goes away ends the run instead of killing it mid-write.
        std::signal(SIGPIPE, SIG_IGN);
        return app.RunDriver(std::cin, std::cout);
    }
    return app.RunHeadless();
}
