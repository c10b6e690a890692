// SPDX-License-Identifier: MIT
#include "cli/port_commands.h"

#include <unistd.h>

#include <optional>

#include "cli/message_text.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "cli/stop_on_interrupt.h"
#include "portrun/stream_names.h"

namespace quorvel {
namespace {

// A send the pace makes longer than this shows its progress.
constexpr midi::Duration ProgressThreshold = std::chrono::seconds(1);

// The command line as the port engine's host: messages on stderr, a line of
// stderr for each of their lines, the names they quote keeping their line
// breaks escaped; the progress line; Ctrl-C.
class CommandLineHost : public PortRunHost {
public:
    CommandLineHost(const PortSettings& settings, std::ostream& err)
        : err_(err), quiet_(settings.quiet), line_(err, ::isatty(STDERR_FILENO) == 1, clock_) {}

    void Report(const std::string& text, const std::vector<std::string>& names) override {
        for (const std::string& line : MessageLines(text, names)) err_ << MessagePrefix << line << '\n';
        err_.flush();
    }
    const std::atomic<bool>* StopFlag() override {
        if (!stop_) stop_.emplace();
        return &stop_->Flag();
    }
    std::string StoppedBy() const override { return "Stopped by Ctrl-C"; }
    void SendBegins(midi::Duration planned) override { showProgress_ = !quiet_ && planned > ProgressThreshold; }
    void SendProgress(const midi::SendProgress& progress) override {
        if (showProgress_) line_.Update(progress);
    }
    void SendEnds() override { line_.End(); }
    bool WriteToStandardOutput(const midi::Bytes& dump, std::string& error) override {
        DescriptorOutput out(STDOUT_FILENO);
        out.sputn(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
        std::string reason;
        if (out.Finish(reason)) return true;
        error = "Cannot write to " + std::string(StandardOutputName) + " (" + reason + ")";
        return false;
    }

private:
    std::ostream& err_;
    bool quiet_;
    midi::SteadyClock clock_;
    ProgressLine line_;
    bool showProgress_ = false;
    std::optional<StopOnInterrupt> stop_;
};

ExitCode Outcome(bool ok) { return ok ? ExitCode::Converted : ExitCode::Problem; }

}  // namespace

ExitCode RunListPorts(const PortSettings& settings, std::ostream& out, std::ostream& err) {
    CommandLineHost host(settings, err);
    midi::PortNames ports;
    std::string systemName;
    if (!ListPortsWith(settings, host, ports, systemName)) return ExitCode::Problem;
    for (std::size_t i = 0; i < ports.inputs.size(); ++i)
        out << "input " << i << ": " << EscapeControls(ports.inputs[i]) << '\n';
    for (std::size_t i = 0; i < ports.outputs.size(); ++i)
        out << "output " << i << ": " << EscapeControls(ports.outputs[i]) << '\n';
    if (ports.inputs.empty() && ports.outputs.empty()) host.Report("The " + systemName + " MIDI system has no ports", {});
    return ExitCode::Converted;
}

ExitCode RunSend(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
                 std::ostream& err) {
    CommandLineHost host(settings, err);
    return Outcome(SendFiles(settings, port, files, host));
}

ExitCode RunReceive(const PortSettings& settings, const std::string& port, const std::string& file,
                    const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                    std::ostream& err) {
    CommandLineHost host(settings, err);
    return Outcome(ReceiveFile(settings, port, file, request, requestPort, host));
}

}  // namespace quorvel
