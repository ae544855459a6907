// Runs the real game (or any program) as a child process with pipes on stdin and stdout, for
// end-to-end tests through the driver. Every read has a time-out so a hung game fails the test
// instead of hanging it; the child is killed when the helper goes away. Its stderr (the log) goes
// to a file that Stderr() reads back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara::testing {

class DriverProcess {
public:
    using Millis = std::chrono::milliseconds;
    static constexpr Millis kDefaultTimeout{15000};

    // argv[0] is the program's path; env: "NAME=value" entries added to (or replacing those of)
    // this process's environment for the child. The child starts at once; Started() says whether
    // it did.
    explicit DriverProcess(std::vector<std::string> argv, Millis timeout = kDefaultTimeout,
                           const std::vector<std::string>& env = {});
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Writes one line (a newline is added).
    bool Send(const std::string& line);
    // The next line of stdout without its newline; nullopt on time-out or end of output.
    std::optional<std::string> ReadLine();
    std::optional<std::string> ReadLine(Millis timeout);
    // Send, then read the answer as JSON. On time-out, end of output or a line that is not JSON
    // it records a test failure and answers {"ok":false,"error":"<what went wrong>"}.
    nlohmann::json Ask(const std::string& line);

    // Closes the child's stdin (end of input).
    void CloseInput();
    // Waits for the child to end: its exit status, 128 + signal when killed by one, or nullopt
    // on time-out (the child is then killed).
    std::optional<int> Wait(Millis timeout = kDefaultTimeout);
    void Signal(int sig);
    // True once the child has ended (never waits).
    bool Exited();

    // Everything the child wrote to stderr so far, and to stdout after the last line read.
    std::string Stderr() const;
    std::string RestOfStdout(Millis timeout = kDefaultTimeout);

    // Runs a program to its end with the given input; stdout and stderr collected.
    struct Outcome {
        std::optional<int> status;
        std::string out, err;
    };
    static Outcome Run(std::vector<std::string> argv, const std::string& input = "", Millis timeout = kDefaultTimeout);

private:
    bool Fill(Millis timeout);  // reads more of stdout into buffer_; false on time-out or end

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string errPath_;
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> status_;
    Millis timeout_;
};

}  // namespace vestara::testing
