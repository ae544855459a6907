// vestara-server: the development backend. Serves until SIGINT or SIGTERM; see docs/server.md.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "io/Files.h"
#include "vestara-server/Backend.h"
#include "vestara-server/ServerCommand.h"

// Exit code 2 means wrong arguments or an unreadable names file, 1 a failure while starting or in
// a one-shot command, and 0 a normal end.
int main(int argc, char** argv) {
    using namespace vestara;
    using namespace vestara::server;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto command = ServerCommand::Parse(args, error);
    if (!command) {
        std::cerr << "vestara-server: " << error << "\n" << ServerCommand::Usage();
        return 2;
    }
    // Help is answered before any input is looked up, so it works without a server tree.
    if (command->mode == ServerCommand::Mode::Help) {
        std::cout << ServerCommand::Usage();
        return 0;
    }
    LogLevel level = LogLevel::Info;
    // The result can be ignored because Parse has already refused unknown levels. The level is set
    // before ResolveInputs, which logs.
    Log::ParseLevel(command->logLevel, level);
    Log::SetLevel(level);
    if (!command->ResolveInputs()) return 2;

    switch (command->mode) {
        case ServerCommand::Mode::GenerateLeaderboard: return command->RunGenerateLeaderboard(std::cout);
        case ServerCommand::Mode::WriteStatic: return command->RunWriteStatic(std::cout);
        default: break;
    }

    // Every thread inherits the blocked signals, so only the wait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    Backend backend(command->backend);
    int port = backend.Start();
    if (port < 0) return 1;
    // Written only after Start, since with --port 0 the real number is not known earlier.
    if (!command->portFile.empty() && !Files::WriteFileAtomic(command->portFile, std::to_string(port) + "\n")) {
        backend.Stop();
        return 1;
    }
    // endl flushes, so a program reading this through a pipe sees the address at once.
    std::cout << "vestara-server: " << backend.BaseUrl() << std::endl;
    int received = 0;
    // A signal that came during startup stayed pending while blocked, so the wait returns for it
    // immediately.
    sigwait(&signals, &received);
    Log::Info("server", "stopping (signal ", received, ")");
    backend.Stop();
    return 0;
}
