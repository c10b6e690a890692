// SPDX-License-Identifier: MIT
#include "tests/ports_jack/jack_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// The exit status as Stop and Wait give it.
int StatusCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

Background::Background(const std::vector<std::string>& argv, const std::string& errFile) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test program that dies takes its servers and peers with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
}

Background::~Background() {
    if (pid_ > 0 && Stop(SIGTERM) == -3) Stop(SIGKILL);
    if (out_ >= 0) ::close(out_);
}

bool Background::WaitForLine(const std::string& line, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            const std::string got = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (got == line) return true;
            continue;
        }
        pollfd fd{out_, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

int Background::Stop(int signal) {
    if (pid_ <= 0) return -2;
    ::kill(pid_, signal);
    return Wait(10);
}

int Background::Wait(int seconds) {
    if (pid_ <= 0) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return StatusCode(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return -3;
        std::this_thread::sleep_for(10ms);
    }
}

Bytes PeerLog::Joined() const {
    Bytes all;
    for (const JackEvent& e : events) all.insert(all.end(), e.bytes.begin(), e.bytes.end());
    return all;
}

Peer::Peer(const std::string& name, const Bytes& dump, std::size_t piece, std::size_t after) {
    std::vector<std::string> argv{QUORVEL_JACK_PEER, name, dir_ / "log"};
    if (!dump.empty()) {
        WriteBytes(dir_ / "dump", dump);
        argv.insert(argv.end(), {dir_ / "dump", std::to_string(piece), std::to_string(after)});
    }
    process_ = std::make_unique<Background>(argv, dir_ / "stderr");
    ready_ = process_->WaitForLine("ready", 10);
}

bool Peer::WaitForBytes(std::size_t bytes, int seconds) {
    // The peer tells its count in a file every 10 ms or so; looking as
    // often costs nothing and acts within a cycle of the bytes' arrival.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(dir_ / "log.count");
        std::size_t received = 0;
        if (file >> received && received >= bytes) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

PeerLog Peer::Finish() {
    PeerLog log;
    if (process_->Stop(SIGTERM) != 0) return log;
    std::ifstream file(dir_ / "log");
    std::string word;
    file >> word >> log.rate >> word >> log.period;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        JackEvent event{};
        if (!(fields >> event.frame >> event.usecs)) continue;
        unsigned value = 0;
        while (fields >> std::hex >> value) event.bytes.push_back(static_cast<std::uint8_t>(value));
        log.events.push_back(std::move(event));
    }
    return log;
}

void Peer::Vanish() { process_->Stop(SIGKILL); }

}  // namespace quorvel::test
