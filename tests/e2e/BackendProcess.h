// The development backend (vestara-server) on a free loopback port for as long as a test runs:
// a scenario, and optionally the scenario time T0 (--epoch) so events start and end when a test
// needs them.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/DriverProcess.h"
#include "support/TempDir.h"

namespace vestara::testing {

class BackendProcess {
public:
    explicit BackendProcess(const TempDir& dir, const std::string& scenario = "full",
                            std::optional<int64_t> epoch = std::nullopt)
        : portFile_(dir / "port"), process_(Argv(portFile_, scenario, epoch)) {
        for (int i = 0; i < 200 && url_.empty(); ++i) {
            std::ifstream in(portFile_);
            int port = 0;
            if (in >> port && port > 0)
                url_ = "http://127.0.0.1:" + std::to_string(port) + "/";
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    // Empty when the backend did not start.
    const std::string& Url() const { return url_; }

private:
    static std::vector<std::string> Argv(const std::filesystem::path& portFile, const std::string& scenario,
                                         std::optional<int64_t> epoch) {
        std::vector<std::string> argv = {VESTARA_SERVER_BINARY, "--root", VESTARA_SERVER_ROOT_DIR, "--port", "0", "--port-file",
                                         portFile.string(), "--log-level", "warn", "--scenario", scenario};
        if (epoch) argv.insert(argv.end(), {"--epoch", std::to_string(*epoch)});
        return argv;
    }

    std::filesystem::path portFile_;
    DriverProcess process_;
    std::string url_;
};

}  // namespace vestara::testing
