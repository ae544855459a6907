/*
 * Starts a program by fork and exec with pipes on stdin and stdout and a temporary file for
 * stderr, then talks to it a line at a time. ReadLine and RestOfStdout both take from buffer_,
 * which only Fill extends, so bytes read past one newline wait there for the next call. Once
 * waitpid has collected the child, status_ holds the result and nothing signals or waits on the
 * pid again. Ask matches answers to requests by order alone, so one answer must be read before the
 * next request is sent.
 */
#include "e2e/DriverProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace vestara::testing {

namespace {

using Clock = std::chrono::steady_clock;

// A plain exit gives its own code; death by SIGKILL (9) gives 137, as a shell reports it.
int DecodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

// Each early return leaves pid_ at -1 and both descriptors at -1, so Started() is false and the
// other methods give up at once.
DriverProcess::DriverProcess(std::vector<std::string> argv, Millis timeout, const std::vector<std::string>& env)
    : timeout_(timeout) {
    // A child that dies must not take the test down with SIGPIPE on the next write.
    ::signal(SIGPIPE, SIG_IGN);
    std::string pattern = (std::filesystem::temp_directory_path() / "vestara-e2e-stderr-XXXXXX").string();
    // mkstemp writes the real name over the X's in place, so pattern is the file's path
    // afterwards.
    int errFd = mkstemp(pattern.data());
    if (errFd < 0) {
        ADD_FAILURE() << "mkstemp: " << std::strerror(errno);
        return;
    }
    errPath_ = pattern;
    int inPipe[2], outPipe[2];
    // Close-on-exec keeps the parent's pipe ends out of the program. If the child inherited the
    // write end of its own stdin, CloseInput would never give it end of input. The dup2 copies
    // don't carry the flag and survive.
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        ::close(errFd);
        return;
    }
    // VESTARA_E2E_GAME plays these scripts on another build of the game (the browser build's
    // headless game under node, see tests/web): it stands in wherever the game binary is named.
    if (const char* other = std::getenv("VESTARA_E2E_GAME"); other && *other)
        for (auto& a : argv)
            if (a == VESTARA_BINARY) a = other;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // The child's environment, made before the fork: this one's, with env's entries in place of
    // those of the same name.
    std::vector<std::string> entries(env);
    auto named = [&entries](const std::string& entry) {
        // The '=' takes part in the comparison, so an entry for PATH replaces PATH=/bin but leaves
        // PATH_X=1 alone.
        const std::string name = entry.substr(0, entry.find('='));
        for (const std::string& e : entries)
            if (e.compare(0, name.size() + 1, name + "=") == 0) return true;
        return false;
    };
    for (char** e = environ; e && *e; ++e)
        if (!named(*e)) entries.emplace_back(*e);
    // Pointers are taken only once entries is complete, since growing the vector can move its
    // strings.
    std::vector<char*> envp;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // Child: only async-signal-safe calls until exec.
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        execve(args[0], args.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process. Started()
        // is still true after a failed exec; the failure shows as status 127.
        _exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errFd);
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        return;
    }
    // The parent has closed its copies of the child's ends; with the stdout one still open, Fill
    // would never see end of output.
    in_ = inPipe[1];
    out_ = outPipe[0];
}

DriverProcess::~DriverProcess() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // A collected pid may already belong to another process, so the kill needs status_ to be
    // empty.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
    }
    if (!errPath_.empty()) ::unlink(errPath_.c_str());
}

bool DriverProcess::Send(const std::string& line) {
    if (in_ < 0) return false;
    std::string data = line + "\n";
    size_t done = 0;
    // A pipe may take only part of the data, so the rest is sent from where the last write
    // stopped.
    while (done < data.size()) {
        ssize_t n = ::write(in_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool DriverProcess::Fill(Millis timeout) {
    if (out_ < 0 || eof_) return false;
    // A fixed deadline keeps retries after an interrupted call from stretching the time-out.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char chunk[4096];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // eof_ is what lets Ask tell a closed output from a time-out.
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        buffer_.append(chunk, size_t(n));
        return true;
    }
}

std::optional<std::string> DriverProcess::ReadLine() { return ReadLine(timeout_); }

std::optional<std::string> DriverProcess::ReadLine(Millis timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the clock is checked, so a line already received is
        // returned even with no time left. From "a\nb" this returns "a" and keeps "b", which a
        // later read completes.
        if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0 || !Fill(left)) return std::nullopt;
    }
}

nlohmann::json DriverProcess::Ask(const std::string& line) {
    auto fail = [&](const std::string& what) {
        ADD_FAILURE() << "'" << line << "': " << what << "\n--- game log ---\n" << Stderr();
        return nlohmann::json{{"ok", false}, {"error", what}};
    };
    if (!Send(line)) return fail("cannot write to the game (it has ended?)");
    auto answer = ReadLine();
    if (!answer) return fail(eof_ ? "the game closed its output" : "no answer in time");
    // With exceptions turned off, bad JSON comes back as a discarded value.
    auto parsed = nlohmann::json::parse(*answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return fail("not a JSON object: " + *answer);
    return parsed;
}

void DriverProcess::CloseInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

std::optional<int> DriverProcess::Wait(Millis timeout) {
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int raw = 0;
        pid_t r = ::waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            status_ = DecodeStatus(raw);
            return status_;
        }
        // Checked after waitpid, so a child that has already ended is collected even with a zero
        // time-out. After a time-out the killed child's status is stored, and a later Wait returns
        // it.
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            status_ = DecodeStatus(raw);
            return std::nullopt;
        }
        std::this_thread::sleep_for(Millis(5));
    }
}

bool DriverProcess::Exited() {
    if (status_) return true;
    if (pid_ <= 0) return true;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = DecodeStatus(raw);
    return status_.has_value();
}

void DriverProcess::Signal(int sig) {
    if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

std::string DriverProcess::Stderr() const {
    std::ifstream in(errPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DriverProcess::RestOfStdout(Millis timeout) {
    auto deadline = Clock::now() + timeout;
    while (!eof_) {
        auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
        if (left.count() <= 0 || !Fill(left)) break;
    }
    return std::exchange(buffer_, {});
}

DriverProcess::Outcome DriverProcess::Run(std::vector<std::string> argv, const std::string& input, Millis timeout) {
    DriverProcess p(std::move(argv), timeout);
    Outcome o;
    if (!p.Started()) return o;
    // Send adds a newline, so one at the end is dropped first: "a" and "a\n" both arrive as "a\n".
    if (!input.empty()) p.Send(input.back() == '\n' ? input.substr(0, input.size() - 1) : input);
    // Closed before reading, so a program that reads to end of input can finish. The time-out then
    // applies to the output and to the exit separately.
    p.CloseInput();
    o.out = p.RestOfStdout(timeout);
    o.status = p.Wait(timeout);
    o.err = p.Stderr();
    return o;
}

}  // namespace vestara::testing
