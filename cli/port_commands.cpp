#include "cli/port_commands.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "bytes/byte_io.h"
#include "cli/message_text.h"
#include "cli/port_files.h"
#include "cli/progress_line.h"
#include "cli/standard_streams.h"
#include "cli/stream_command.h"
#include "cli/stop_on_interrupt.h"
#include "convert/run_messages.h"
#include "midi/port_choice.h"
#include "midi/port_system.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

using midi::Bytes;

// A send the pace makes longer than this shows its progress.
constexpr midi::Duration ProgressThreshold = std::chrono::seconds(1);

// Prints a message, a line of stderr for each of its lines; the names it
// may quote keep their line breaks escaped.
void Report(std::ostream& err, const std::string& text, const std::vector<std::string>& names = {}) {
    for (const std::string& line : MessageLines(text, names)) err << MessagePrefix << line << '\n';
    err.flush();
}

std::unique_ptr<midi::MidiSystem> OpenSystem(const PortSettings& settings, std::ostream& err) {
    std::string reason;
    auto system = midi::OpenMidiSystem(settings.midiApi, reason);
    if (!system) Report(err, reason);
    return system;
}

std::string Count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How messages name a file that is sent.
std::string FileNamed(const std::string& file) {
    return IsStandardStream(file) ? "Standard input" : "File " + file;
}

// Bytes that are no sysex message can overwrite a synthesizer's memory, so
// a file the check faults is sent only when asked; one with no message of
// F0, data bytes and F7 never. True when the file may be sent.
bool MaySend(const std::string& file, const SentFileCheck& check, bool force, std::ostream& err) {
    if (check.wellFormed && (check.problems == 0 || force)) return true;
    if (!check.wellFormed)
        Report(err, FileNamed(file) + " holds no well-formed sysex message; nothing was sent", {file});
    else
        Report(err, FileNamed(file) + " has " + Count(check.problems, "problem", "problems") +
                        " that --check reports; nothing was sent (--force sends it as it is)", {file});
    for (const std::string& line : check.firstLines) Report(err, line);
    return false;
}

// The messages of every file, or false once any could not be read or may
// not be sent (each problem printed).
bool ReadAll(const std::vector<std::string>& files, bool force, std::vector<Bytes>& messages, std::ostream& err) {
    bool ok = true;
    for (const std::string& file : files) {
        std::vector<std::string> errors;
        SentFileCheck check;
        std::vector<Bytes> read;
        if (ReadFileMessages(file, read, errors, &check)) {
            if (!MaySend(file, check, force, err)) {
                ok = false;
                continue;
            }
            messages.insert(messages.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
            continue;
        }
        ok = false;
        const std::string name = std::filesystem::path(file).filename().string();
        for (const std::string& e : errors) {
            Report(err, e, {file, name});
            if (e.find(name) == std::string::npos) Report(err, "while reading " + file, {file});
        }
    }
    return ok;
}

std::string HowFar(const midi::SendProgress& p) {
    return std::to_string(p.messagesSent) + " of " + Count(p.messagesTotal, "message", "messages") + " (" +
           std::to_string(p.bytesSent) + " of " + Count(p.bytesTotal, "byte", "bytes") + ")";
}

// Sends messages to an open port at the settings' pace, with a progress line
// for a long send. True when every message went; otherwise the line that
// says how far it got is printed. lossy tells whether the system lost some
// of them on the way (and the line that says so is printed).
bool SendPaced(const PortSettings& settings, midi::OutputPort& port, const std::string& portName,
               const std::vector<Bytes>& messages, const StopOnInterrupt& stop, bool& lossy, std::ostream& err) {
    midi::SteadyClock clock;
    ProgressLine line(err, ::isatty(STDERR_FILENO) == 1, clock);
    const bool showProgress = !settings.quiet && midi::PlannedDuration(messages, settings.pacing) > ProgressThreshold;
    midi::PacedSender sender(port, clock, settings.pacing, &stop.Flag());
    const midi::SendOutcome outcome = sender.Send(messages, [&](const midi::SendProgress& progress) {
        if (showProgress) line.Update(progress);
    });
    line.End();
    bool sent = false;
    switch (outcome.result) {
        case midi::SendOutcome::Result::Sent:
            sent = true;
            break;
        case midi::SendOutcome::Result::Stopped:
            Report(err, "Stopped by Ctrl-C after " + HowFar(outcome.progress));
            break;
        case midi::SendOutcome::Result::Failed:
            Report(err, "Sending to " + portName + " failed after " + HowFar(outcome.progress) + ": " + outcome.reason,
                   {portName});
            break;
    }
    // Every byte went, but the system may have dropped some on the way.
    const std::string losses = port.Losses();
    lossy = !losses.empty();
    if (lossy) Report(err, "While sending to " + portName + ": " + losses, {portName});
    return sent;
}

std::optional<std::string> Choose(const std::vector<std::string>& names, const std::string& text, const char* kind,
                                  std::ostream& err) {
    std::string reason;
    auto name = midi::ChoosePort(names, text, kind, reason);
    if (!name) Report(err, reason, {text});
    return name;
}

// The ports of the system, or nothing with the reason reported.
std::optional<midi::PortNames> ListedPorts(midi::MidiSystem& system, std::ostream& err) {
    midi::PortNames ports;
    std::string reason;
    if (system.ListPorts(ports, reason)) return ports;
    Report(err, "The " + system.Name() + " ports cannot be listed: " + reason);
    return std::nullopt;
}

std::unique_ptr<midi::OutputPort> OpenOutputNamed(midi::MidiSystem& system, const std::string& name,
                                                  std::ostream& err) {
    std::string reason;
    auto port = system.OpenOutput(name, reason);
    if (!port) Report(err, "Cannot open the output port " + name + ": " + reason, {name});
    return port;
}

std::unique_ptr<midi::OutputPort> OpenOutput(midi::MidiSystem& system, const std::string& text,
                                             std::string& portName, std::ostream& err) {
    const auto listed = ListedPorts(system, err);
    if (!listed) return nullptr;
    const midi::PortNames& ports = *listed;
    const auto name = Choose(ports.outputs, text, "output", err);
    if (!name) return nullptr;
    portName = *name;
    return OpenOutputNamed(system, *name, err);
}

// The output a request goes to: the one --request-port names, else the
// output of the device whose input is recorded.
std::optional<std::string> RequestOutput(midi::MidiSystem& system, const midi::PortNames& ports,
                                         const std::string& inputName, const std::optional<std::string>& requestPort,
                                         std::ostream& err) {
    if (requestPort) return Choose(ports.outputs, *requestPort, "output", err);
    std::string reason;
    auto name = midi::RequestPortFor(
        inputName, ports.outputs, [&system](const std::string& port) { return system.DeviceOf(port); }, reason);
    if (!name) Report(err, reason, {inputName});
    return name;
}

// The line for a message that came from inputName without its F7, at
// offset in the dump.
std::string IncompleteLine(std::size_t index, const midi::ReceivedMessage& message, const std::string& inputName,
                           std::size_t offset) {
    std::string head;
    constexpr std::size_t ShownBytes = 4;
    for (std::size_t i = 0; i < message.bytes.size() && i < ShownBytes; ++i) {
        if (i > 0) head += ' ';
        char digits[2];
        WriteHexByte(message.bytes[i], digits);
        head.append(digits, 2);
    }
    if (message.bytes.size() > ShownBytes) head += " ...";
    return "Message " + std::to_string(index + 1) + " (" + head + ") from " + inputName + ", at offset " +
           std::to_string(offset) + " of the dump, ended without its F7 after " +
           Count(static_cast<std::int64_t>(message.bytes.size()), "byte", "bytes") + "; it is kept as it came";
}

// A file that cannot be written is told before the dump, not after.
bool CanWrite(const std::string& file, std::ostream& err) {
    AtomicFileWriter probe(file);
    if (probe.Open()) return true;
    Report(err, std::string(WriteFailureText) + "\n" + file + "\n" + probe.Reason(), {file});
    return false;
}

// How messages name the file a recording goes to.
std::string Shown(const std::string& file) { return IsStandardStream(file) ? std::string(StandardOutputName) : file; }

// Writes a recording to standard output; false with the message.
bool WriteToStandardOutput(const midi::Bytes& dump, std::string& error) {
    DescriptorOutput out(STDOUT_FILENO);
    out.sputn(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
    std::string reason;
    if (out.Finish(reason)) return true;
    error = "Cannot write to " + std::string(StandardOutputName) + " (" + reason + ")";
    return false;
}

// Writes a recording to file, or, when that fails, to a file in the user's
// data folder; where it went in place, or nothing when it is lost (each
// failure reported).
std::optional<std::string> KeepRecording(const midi::Bytes& dump, const std::string& file, std::ostream& err) {
    std::string error;
    if (IsStandardStream(file) ? WriteToStandardOutput(dump, error) : WriteReceivedFile(file, dump, error))
        return file;
    Report(err, error, {file});
    std::string reason;
    const auto fallback = ReceivedFallbackPath(IsStandardStream(file) ? "received.syx" : file, reason);
    if (!fallback) {
        Report(err, "What was received is lost: " + reason);
        return std::nullopt;
    }
    if (!WriteReceivedFile(*fallback, dump, error)) {
        Report(err, error, {*fallback});
        Report(err, "What was received is lost");
        return std::nullopt;
    }
    Report(err, "What was received is kept in " + *fallback, {*fallback});
    return *fallback;
}

// How a recording ended, as SaveRecording reports it.
struct RecordingEnd {
    midi::RecordEnd end;
    std::string reason;  // of a port that went away
    bool open;           // the last message was still open
    std::string losses;  // what the system lost on the way
};

// Writes what arrived at the input port inputName to file, once the
// recording has ended, and reports what was lost: an incomplete message is
// kept, but fails the run, and so do a recording that a lost port or the
// timeout cut short and one the system dropped bytes of.
ExitCode SaveRecording(const std::vector<midi::ReceivedMessage>& messages, const RecordingEnd& ended,
                       const std::string& inputName, const std::string& file, std::ostream& err) {
    const midi::RecordEnd end = ended.end;
    const std::string& reason = ended.reason;
    if (!ended.losses.empty()) Report(err, "While receiving from " + inputName + ": " + ended.losses, {inputName});
    const bool cut = end == midi::RecordEnd::PortGone;
    if (messages.empty()) {
        if (cut)
            Report(err, reason + " while receiving; nothing was written to " + Shown(file), {inputName, file});
        else if (end == midi::RecordEnd::Stopped)
            Report(err, "Stopped by Ctrl-C: nothing was received from " + inputName, {inputName});
        else if (end == midi::RecordEnd::Idle)
            Report(err, "Nothing was kept of what " + inputName + " sent; nothing was written to " + Shown(file),
                   {inputName, file});
        else
            Report(err, "Nothing was received from " + inputName + " before the timeout", {inputName});
        return ExitCode::Problem;
    }
    const bool timedOut = end == midi::RecordEnd::TimedOut;
    bool whole = !cut && !timedOut && ended.losses.empty();
    midi::Bytes dump;
    std::size_t lastOffset = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        lastOffset = dump.size();
        dump.insert(dump.end(), messages[i].bytes.begin(), messages[i].bytes.end());
        if (messages[i].complete) continue;
        whole = false;
        // The timeout's own line names the message it cut.
        if (timedOut && ended.open && i + 1 == messages.size()) continue;
        Report(err, IncompleteLine(i, messages[i], inputName, lastOffset), {inputName});
    }
    const auto kept = KeepRecording(dump, file, err);
    if (!kept) return ExitCode::Problem;
    const std::string received = Count(static_cast<std::int64_t>(messages.size()), "message", "messages");
    if (cut)
        Report(err, reason + " while receiving: " + received + " written to " + Shown(*kept) +
                        "; the dump may be partial", {inputName, *kept});
    else if (end == midi::RecordEnd::Stopped)
        Report(err, "Stopped by Ctrl-C: " + received + " written to " + Shown(*kept), {*kept});
    else if (timedOut)
        Report(err,
               "Stopped by --timeout after " + received + ", " +
                   Count(static_cast<std::int64_t>(dump.size()), "byte", "bytes") +
                   (ended.open ? "; the message at offset " + std::to_string(lastOffset) + " is incomplete" : "") +
                   "; what came is written to " + Shown(*kept),
               {*kept});
    return whole && *kept == file ? ExitCode::Converted : ExitCode::Problem;
}

}  // namespace

ExitCode RunListPorts(const PortSettings& settings, std::ostream& out, std::ostream& err) {
    auto system = OpenSystem(settings, err);
    if (!system) return ExitCode::Problem;
    const auto listed = ListedPorts(*system, err);
    if (!listed) return ExitCode::Problem;
    const midi::PortNames& ports = *listed;
    for (std::size_t i = 0; i < ports.inputs.size(); ++i)
        out << "input " << i << ": " << EscapeControls(ports.inputs[i]) << '\n';
    for (std::size_t i = 0; i < ports.outputs.size(); ++i)
        out << "output " << i << ": " << EscapeControls(ports.outputs[i]) << '\n';
    if (ports.inputs.empty() && ports.outputs.empty()) Report(err, "The " + system->Name() + " MIDI system has no ports");
    return ExitCode::Converted;
}

ExitCode RunSend(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
                 std::ostream& err) {
    std::vector<Bytes> messages;
    if (!ReadAll(files, settings.force, messages, err)) return ExitCode::Problem;
    if (messages.empty()) {
        Report(err, "Nothing was sent: no file holds a sysex message");
        return ExitCode::Problem;
    }
    auto system = OpenSystem(settings, err);
    if (!system) return ExitCode::Problem;
    std::string portName;
    auto output = OpenOutput(*system, port, portName, err);
    if (!output) return ExitCode::Problem;
    const StopOnInterrupt stop;
    bool lossy = false;
    const bool sent = SendPaced(settings, *output, portName, messages, stop, lossy, err);
    return sent && !lossy ? ExitCode::Converted : ExitCode::Problem;
}

ExitCode RunReceive(const PortSettings& settings, const std::string& port, const std::string& file,
                    const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                    std::ostream& err) {
    std::vector<Bytes> requestMessages;
    if (request && !ReadAll({*request}, settings.force, requestMessages, err)) return ExitCode::Problem;
    if (!IsStandardStream(file) && !CanWrite(file, err)) return ExitCode::Problem;
    auto system = OpenSystem(settings, err);
    if (!system) return ExitCode::Problem;
    const auto listed = ListedPorts(*system, err);
    if (!listed) return ExitCode::Problem;
    const midi::PortNames& ports = *listed;
    const auto inputName = Choose(ports.inputs, port, "input", err);
    if (!inputName) return ExitCode::Problem;

    midi::SteadyClock clock;
    midi::Recorder recorder(clock);
    std::string reason;
    auto input = system->OpenInput(*inputName, recorder.Callback(), reason);
    if (!input) {
        Report(err, "Cannot open the input port " + *inputName + ": " + reason, {*inputName});
        return ExitCode::Problem;
    }
    const StopOnInterrupt stop;
    bool requestLossy = false;
    if (!requestMessages.empty()) {
        const auto outputName = RequestOutput(*system, ports, *inputName, requestPort, err);
        if (!outputName) return ExitCode::Problem;
        auto output = OpenOutputNamed(*system, *outputName, err);
        if (!output) return ExitCode::Problem;
        // A request the system damaged may still start the dump: it is recorded all the same.
        if (!SendPaced(settings, *output, *outputName, requestMessages, stop, requestLossy, err))
            return ExitCode::Problem;
    }

    RecordingEnd ended{};
    ended.end = recorder.Wait(settings.limits, input.get(), &stop.Flag(), ended.reason);
    ended.losses = input->Losses();
    input.reset();
    const auto messages = recorder.Messages(&ended.open);
    const ExitCode saved = SaveRecording(messages, ended, *inputName, file, err);
    return requestLossy ? ExitCode::Problem : saved;
}

}  // namespace quorvel
