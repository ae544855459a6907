// Shared pieces of the server tests: a private copy of the fixture tree in a temp folder, the
// fixture's rival names, and a backend started in-process on a free loopback port.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vestara-server/Backend.h"
#include "vestara-server/LeaderboardGenerator.h"
#include "support/TempDir.h"

namespace vestara::server::testing {

namespace fs = std::filesystem;
using vestara::testing::TempDir;

inline fs::path DataDir() { return fs::path(VESTARA_TEST_DATA) / "server"; }


inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture tree copied to <temp>/tree, with its scenarios and names.
inline BackendOptions FixtureOptions(const TempDir& dir) {
    fs::copy(DataDir() / "tree", dir.Path() / "tree", fs::copy_options::recursive);
    BackendOptions o;
    o.root = dir.Path() / "tree";
    o.scenariosDir = o.root / "scenarios";
    o.names = *LeaderboardGenerator::ReadNames(DataDir() / "names.txt");
    o.host = "127.0.0.1";
    o.port = 0;
    o.epoch = 1740823200;  // 2025-03-01 10:00:00 UTC
    o.slowSeconds = 0.2;
    o.hangSeconds = 60;
    o.threads = 8;
    return o;
}

// A child process with its standard output and error in a file; killed (TERM) if still running
// when destroyed.
class Child {
public:
    Child(const std::vector<std::string>& args, const fs::path& output) {
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGTERM);
            Wait();
        }
    }
    bool Started() const { return pid_ > 0; }
    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int Terminate() {
        ::kill(pid_, SIGTERM);
        return Wait();
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() {
        if (waited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            waited_ = true;
            return false;
        }
        return true;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Polls until ready() holds or the child stops; gives up after about 20 s.
template <class Ready>
bool WaitFor(Child& child, Ready ready) {
    for (int i = 0; i < 2000; ++i) {
        if (ready()) return true;
        if (!child.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A loopback port that was free a moment ago (bound to port 0, then released).
inline int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace vestara::server::testing
