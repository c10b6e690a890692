// SPDX-License-Identifier: MIT
// quorvel-convert stopped by a signal while it writes a large output: the
// output folder keeps the earlier output and holds no temporary file,
// whether the temporary file was unnamed (even SIGKILL leaves nothing) or,
// as where a file system has no unnamed files, named (removed on every
// signal that can be caught).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace quorvel::test {
namespace {

namespace fs = std::filesystem;

// A dump of 128 one-MiB messages: its hex text takes long enough to write
// that the run is caught while at it.
constexpr int MessageCount = 128;
constexpr std::size_t MessageBytes = std::size_t{1} << 20;

std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The path of a file that process pid has open in folder, or "" for none.
std::string OpenFileIn(pid_t pid, const std::string& folder) {
    std::error_code ec;
    const std::string prefix = folder + "/";
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.compare(0, prefix.size(), prefix) == 0) return target;
    }
    return "";
}

struct SignalCase {
    const char* name;
    int signal;
    bool namedTemporaryFiles;
};

class StoppedBySignal : public ::testing::TestWithParam<SignalCase> {
protected:
    static void SetUpTestSuite() {
        input_ = new TempDir;
        Bytes message(MessageBytes, 0x11);
        message.front() = 0xF0;
        message.back() = 0xF7;
        std::ofstream out(*input_ / "big.syx", std::ios::binary);
        for (int i = 0; i < MessageCount; ++i)
            out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
    }
    static void TearDownTestSuite() {
        delete input_;
        input_ = nullptr;
    }

    // Starts quorvel-convert on the big dump into out/, with every signal
    // at its default, as a terminal or a service manager would start it.
    pid_t Start() {
        const std::string program = std::string(QUORVEL_BIN_DIR) + "/quorvel-convert";
        const std::string input = *input_ / "big.syx";
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (GetParam().namedTemporaryFiles)
            ::setenv("QUORVEL_NAMED_TEMP_FILES", "1", 1);
        else
            ::unsetenv("QUORVEL_NAMED_TEMP_FILES");
        if (::chdir(dir.path().c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), "-t", "sysex-to-text", "-o", "out", input.c_str(), nullptr);
        ::_exit(127);
    }

    static TempDir* input_;
    TempDir dir;
};

TempDir* StoppedBySignal::input_ = nullptr;

TEST_P(StoppedBySignal, LeavesTheEarlierOutputAndNoTemporaryFile) {
    const SignalCase c = GetParam();
    fs::create_directory(dir.path() / "out");
    const std::string output = dir / "out/big.TXT";
    WriteBytes(output, Hex("01 02 03"));  // an earlier output, which the run replaces

    const pid_t pid = Start();
    ASSERT_GT(pid, 0) << std::strerror(errno);
    // Once the temporary file is open the run is held where it is, so that
    // the signal surely comes while the output is being written.
    std::string temporary;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (temporary.empty() && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(pid, &status, WNOHANG) == 0)
        temporary = OpenFileIn(pid, fs::canonical(dir / "out").string());
    ASSERT_FALSE(temporary.empty()) << "the run ended before it was seen writing";
    ::kill(pid, SIGSTOP);
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the run ended before it could be held";
    // The temporary file is the kind the case is about.
    if (c.namedTemporaryFiles)
        EXPECT_NE(temporary.find("/.quorvel-"), std::string::npos) << temporary;
    else
        EXPECT_NE(temporary.find(" (deleted)"), std::string::npos) << temporary;

    ::kill(pid, c.signal);
    ::kill(pid, SIGCONT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    EXPECT_EQ(FolderContents(dir / "out"), (std::vector<std::string>{"big.TXT"}));
    EXPECT_EQ(ReadBytes(output), Hex("01 02 03"));
}

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
INSTANTIATE_TEST_SUITE_P(Signals, StoppedBySignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"BrokenPipe", SIGPIPE, false},
                                           SignalCase{"Kill", SIGKILL, false},
                                           SignalCase{"InterruptNamed", SIGINT, true},
                                           SignalCase{"TerminateNamed", SIGTERM, true},
                                           SignalCase{"HangUpNamed", SIGHUP, true},
                                           SignalCase{"BrokenPipeNamed", SIGPIPE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::test
