// SPDX-License-Identifier: MIT
#include "portrun/port_run.h"

#include <filesystem>
#include <optional>

#include "bytes/byte_io.h"
#include "convert/run_messages.h"
#include "midi/port_choice.h"
#include "midi/port_system.h"
#include "platform/file_io.h"
#include "portrun/port_files.h"
#include "portrun/stream_names.h"

namespace quorvel {

bool PortRunHost::WriteToStandardOutput(const midi::Bytes& /*dump*/, std::string& error) {
    error = "There is no " + std::string(StandardOutputName) + " to write to";
    return false;
}

namespace {

using midi::Bytes;
using midi::Duration;

std::unique_ptr<midi::MidiSystem> OpenSystem(const PortSettings& settings, PortRunHost& host) {
    std::string reason;
    auto system = midi::OpenMidiSystem(settings.midiApi, reason);
    if (!system) host.Report(reason, {});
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
bool MaySend(const std::string& file, const SentFileCheck& check, bool force, PortRunHost& host) {
    if (check.wellFormed && (check.problems == 0 || force)) return true;
    if (!check.wellFormed)
        host.Report(FileNamed(file) + " holds no well-formed sysex message; nothing was sent", {file});
    else
        host.Report(FileNamed(file) + " has " + Count(check.problems, "problem", "problems") +
                        " that --check reports; nothing was sent (--force sends it as it is)", {file});
    for (const std::string& line : check.firstLines) host.Report(line, {});
    return false;
}

// The messages of one file, and when each may begin when its own timing is
// followed (empty for none).
struct FileMessages {
    std::vector<Bytes> messages;
    midi::StartTimes startAt;
};

// The messages of every file, or false once any could not be read or may
// not be sent (each problem printed).
bool ReadAll(const std::vector<std::string>& files, const PortSettings& settings, std::vector<FileMessages>& read,
             PortRunHost& host) {
    bool ok = true;
    for (const std::string& file : files) {
        std::vector<std::string> errors;
        SentFileCheck check;
        FileMessages one;
        std::vector<std::int64_t> micros;
        if (ReadFileMessages(file, one.messages, errors, &check, settings.followFileTiming ? &micros : nullptr)) {
            if (!MaySend(file, check, settings.force, host)) {
                ok = false;
                continue;
            }
            for (const std::int64_t us : micros) one.startAt.push_back(std::chrono::microseconds(us));
            read.push_back(std::move(one));
            continue;
        }
        ok = false;
        const std::string name = std::filesystem::path(file).filename().string();
        for (const std::string& e : errors) {
            host.Report(e, {file, name});
            if (e.find(name) == std::string::npos) host.Report("while reading " + file, {file});
        }
    }
    return ok;
}

std::vector<Bytes> AllMessages(std::vector<FileMessages> files) {
    std::vector<Bytes> all;
    for (FileMessages& f : files)
        all.insert(all.end(), std::make_move_iterator(f.messages.begin()), std::make_move_iterator(f.messages.end()));
    return all;
}

std::string HowFar(const midi::SendProgress& p) {
    return std::to_string(p.messagesSent) + " of " + Count(p.messagesTotal, "message", "messages") + " (" +
           std::to_string(p.bytesSent) + " of " + Count(p.bytesTotal, "byte", "bytes") + ")";
}

// The sends one run makes: all messages in one, or, when the files are
// spaced or timed, a send for each file with the gap between them.
class SendPlan {
public:
    SendPlan(std::vector<FileMessages> files, const PortSettings& settings) : pacing_(settings.pacing) {
        if (settings.fileGapMs <= 0 && !settings.followFileTiming) {
            sends_.push_back({AllMessages(std::move(files)), {}});
        } else {
            sends_ = std::move(files);
            gap_ = std::chrono::milliseconds(std::max<std::int64_t>(settings.fileGapMs, 0));
        }
        for (const FileMessages& s : sends_) {
            planned_.push_back(midi::PlannedDuration(s.messages, pacing_, StartTimesOf(s)));
            total_.messagesTotal += static_cast<std::int64_t>(s.messages.size());
            for (const Bytes& m : s.messages) total_.bytesTotal += static_cast<std::int64_t>(m.size());
        }
    }

    bool Empty() const { return total_.messagesTotal == 0; }

    Duration Planned() const {
        Duration all{};
        for (std::size_t i = 0; i < sends_.size(); ++i) all = all + planned_[i] + (i > 0 ? ExtraGap() : Duration{});
        return all;
    }

    // Sends everything to port; the outcome as one send's, counted over
    // every file.
    midi::SendOutcome Send(midi::OutputPort& port, midi::Clock& clock, const std::atomic<bool>* stop,
                           PortRunHost& host) const {
        midi::SendOutcome outcome;
        midi::SendProgress done = total_;
        done.left = Planned();
        for (std::size_t i = 0; i < sends_.size(); ++i) {
            if (i > 0 && !WaitGap(clock, stop, done, host)) {
                outcome.result = midi::SendOutcome::Result::Stopped;
                outcome.progress = done;
                return outcome;
            }
            Duration after{};
            for (std::size_t j = i + 1; j < sends_.size(); ++j) after = after + planned_[j] + ExtraGap();
            midi::PacedSender sender(port, clock, pacing_, stop);
            const midi::SendOutcome one = sender.Send(
                sends_[i].messages,
                [&](const midi::SendProgress& p) { host.SendProgress(Counted(done, p, after)); },
                StartTimesOf(sends_[i]));
            const midi::SendProgress reached = Counted(done, one.progress, after);
            if (one.result != midi::SendOutcome::Result::Sent) {
                outcome = one;
                outcome.progress = reached;
                return outcome;
            }
            done = reached;
        }
        outcome.progress = done;
        outcome.progress.left = Duration::zero();
        return outcome;
    }

private:
    static const midi::StartTimes* StartTimesOf(const FileMessages& f) {
        return f.startAt.empty() ? nullptr : &f.startAt;
    }

    // What a gap adds to the pause that ends every send.
    Duration ExtraGap() const {
        const Duration pause = std::chrono::milliseconds(pacing_.pauseMs);
        return gap_ > pause ? gap_ - pause : Duration::zero();
    }

    // The progress of one send, counted after the sends before it.
    midi::SendProgress Counted(const midi::SendProgress& before, const midi::SendProgress& p, Duration after) const {
        midi::SendProgress all = total_;
        all.bytesSent = before.bytesSent + p.bytesSent;
        all.messagesSent = before.messagesSent + p.messagesSent;
        all.left = p.left + after;
        return all;
    }

    // The rest of the gap after the pause that ended the send before; false
    // when a stop came first.
    bool WaitGap(midi::Clock& clock, const std::atomic<bool>* stop, midi::SendProgress& state,
                 PortRunHost& host) const {
        const Duration until = clock.Now() + ExtraGap();
        for (Duration now = clock.Now(); now < until; now = clock.Now()) {
            if (stop && stop->load()) return false;
            clock.SleepFor(std::min<Duration>(until - now, std::chrono::milliseconds(50)));
            host.SendProgress(state);
        }
        return !(stop && stop->load());
    }

    midi::Pacing pacing_;
    std::vector<FileMessages> sends_;
    std::vector<Duration> planned_;
    midi::SendProgress total_;
    Duration gap_{};
};

// Sends at the settings' pace to an open port, the host shown the progress.
// True when every message went; otherwise the line that says how far it got
// is reported. lossy tells whether the system lost some of them on the way
// (and the line that says so is reported).
bool SendPaced(const SendPlan& plan, midi::OutputPort& port, const std::string& portName,
               const std::atomic<bool>* stop, bool& lossy, PortRunHost& host) {
    midi::SteadyClock clock;
    host.SendBegins(plan.Planned());
    const midi::SendOutcome outcome = plan.Send(port, clock, stop, host);
    host.SendEnds();
    bool sent = false;
    switch (outcome.result) {
        case midi::SendOutcome::Result::Sent:
            sent = true;
            break;
        case midi::SendOutcome::Result::Stopped:
            host.Report(host.StoppedBy() + " after " + HowFar(outcome.progress), {});
            break;
        case midi::SendOutcome::Result::Failed:
            host.Report("Sending to " + portName + " failed after " + HowFar(outcome.progress) + ": " + outcome.reason,
                        {portName});
            break;
    }
    // Every byte went, but the system may have dropped some on the way.
    const std::string losses = port.Losses();
    lossy = !losses.empty();
    if (lossy) host.Report("While sending to " + portName + ": " + losses, {portName});
    return sent;
}

std::optional<std::string> Choose(const std::vector<std::string>& names, const std::string& text, const char* kind,
                                  PortRunHost& host) {
    std::string reason;
    auto name = midi::ChoosePort(names, text, kind, reason);
    if (!name) host.Report(reason, {text});
    return name;
}

// The ports of the system, or nothing with the reason reported.
std::optional<midi::PortNames> ListedPorts(midi::MidiSystem& system, PortRunHost& host) {
    midi::PortNames ports;
    std::string reason;
    if (system.ListPorts(ports, reason)) return ports;
    host.Report("The " + system.Name() + " ports cannot be listed: " + reason, {});
    return std::nullopt;
}

std::unique_ptr<midi::OutputPort> OpenOutputNamed(midi::MidiSystem& system, const std::string& name,
                                                  PortRunHost& host) {
    std::string reason;
    auto port = system.OpenOutput(name, reason);
    if (!port) host.Report("Cannot open the output port " + name + ": " + reason, {name});
    return port;
}

std::unique_ptr<midi::OutputPort> OpenOutput(midi::MidiSystem& system, const std::string& text,
                                             std::string& portName, PortRunHost& host) {
    const auto listed = ListedPorts(system, host);
    if (!listed) return nullptr;
    const midi::PortNames& ports = *listed;
    const auto name = Choose(ports.outputs, text, "output", host);
    if (!name) return nullptr;
    portName = *name;
    return OpenOutputNamed(system, *name, host);
}

// The output a request goes to: the one --request-port names, else the
// output of the device whose input is recorded.
std::optional<std::string> RequestOutput(midi::MidiSystem& system, const midi::PortNames& ports,
                                         const std::string& inputName, const std::optional<std::string>& requestPort,
                                         PortRunHost& host) {
    if (requestPort) return Choose(ports.outputs, *requestPort, "output", host);
    std::string reason;
    auto name = midi::RequestPortFor(
        inputName, ports.outputs, [&system](const std::string& port) { return system.DeviceOf(port); }, reason);
    if (!name) host.Report(reason, {inputName});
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
bool CanWrite(const std::string& file, PortRunHost& host) {
    AtomicFileWriter probe(file);
    if (probe.Open()) return true;
    host.Report(std::string(WriteFailureText) + "\n" + file + "\n" + probe.Reason(), {file});
    return false;
}

// How messages name the file a recording goes to.
std::string Shown(const std::string& file) { return IsStandardStream(file) ? std::string(StandardOutputName) : file; }

// Writes a recording to file, or, when that fails, to a file in the user's
// data folder; where it went in place, or nothing when it is lost (each
// failure reported).
std::optional<std::string> KeepRecording(const midi::Bytes& dump, const std::string& file, PortRunHost& host) {
    std::string error;
    if (IsStandardStream(file) ? host.WriteToStandardOutput(dump, error) : WriteReceivedFile(file, dump, error))
        return file;
    host.Report(error, {file});
    std::string reason;
    const auto fallback = ReceivedFallbackPath(IsStandardStream(file) ? "received.syx" : file, reason);
    if (!fallback) {
        host.Report("What was received is lost: " + reason, {});
        return std::nullopt;
    }
    if (!WriteReceivedFile(*fallback, dump, error)) {
        host.Report(error, {*fallback});
        host.Report("What was received is lost", {});
        return std::nullopt;
    }
    host.Report("What was received is kept in " + *fallback, {*fallback});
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
bool SaveRecording(const std::vector<midi::ReceivedMessage>& messages, const RecordingEnd& ended,
                   const std::string& inputName, const std::string& file, PortRunHost& host) {
    const midi::RecordEnd end = ended.end;
    const std::string& reason = ended.reason;
    if (!ended.losses.empty()) host.Report("While receiving from " + inputName + ": " + ended.losses, {inputName});
    const bool cut = end == midi::RecordEnd::PortGone;
    if (messages.empty()) {
        if (cut)
            host.Report(reason + " while receiving; nothing was written to " + Shown(file), {inputName, file});
        else if (end == midi::RecordEnd::Stopped)
            host.Report(host.StoppedBy() + ": nothing was received from " + inputName, {inputName});
        else if (end == midi::RecordEnd::Idle)
            host.Report("Nothing was kept of what " + inputName + " sent; nothing was written to " + Shown(file),
                        {inputName, file});
        else
            host.Report("Nothing was received from " + inputName + " before the timeout", {inputName});
        return false;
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
        host.Report(IncompleteLine(i, messages[i], inputName, lastOffset), {inputName});
    }
    const auto kept = KeepRecording(dump, file, host);
    if (!kept) return false;
    const std::string received = Count(static_cast<std::int64_t>(messages.size()), "message", "messages");
    if (cut)
        host.Report(reason + " while receiving: " + received + " written to " + Shown(*kept) +
                        "; the dump may be partial", {inputName, *kept});
    else if (end == midi::RecordEnd::Stopped)
        host.Report(host.StoppedBy() + ": " + received + " written to " + Shown(*kept), {*kept});
    else if (timedOut)
        host.Report("Stopped by --timeout after " + received + ", " +
                        Count(static_cast<std::int64_t>(dump.size()), "byte", "bytes") +
                        (ended.open ? "; the message at offset " + std::to_string(lastOffset) + " is incomplete" : "") +
                        "; what came is written to " + Shown(*kept),
                    {*kept});
    return whole && *kept == file;
}

}  // namespace

bool ListPortsWith(const PortSettings& settings, PortRunHost& host, midi::PortNames& ports, std::string& systemName) {
    auto system = OpenSystem(settings, host);
    if (!system) return false;
    const auto listed = ListedPorts(*system, host);
    if (!listed) return false;
    ports = *listed;
    systemName = system->Name();
    return true;
}

bool SendFiles(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
               PortRunHost& host) {
    std::vector<FileMessages> read;
    if (!ReadAll(files, settings, read, host)) return false;
    const SendPlan plan(std::move(read), settings);
    if (plan.Empty()) {
        host.Report("Nothing was sent: no file holds a sysex message", {});
        return false;
    }
    auto system = OpenSystem(settings, host);
    if (!system) return false;
    std::string portName;
    auto output = OpenOutput(*system, port, portName, host);
    if (!output) return false;
    const std::atomic<bool>* stop = host.StopFlag();
    bool lossy = false;
    const bool sent = SendPaced(plan, *output, portName, stop, lossy, host);
    return sent && !lossy;
}

bool ReceiveFile(const PortSettings& settings, const std::string& port, const std::string& file,
                 const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                 PortRunHost& host) {
    std::vector<FileMessages> requestFiles;
    PortSettings requestSettings = settings;
    requestSettings.followFileTiming = false;
    requestSettings.fileGapMs = 0;
    if (request && !ReadAll({*request}, requestSettings, requestFiles, host)) return false;
    const SendPlan requestPlan(std::move(requestFiles), requestSettings);
    if (!IsStandardStream(file) && !CanWrite(file, host)) return false;
    auto system = OpenSystem(settings, host);
    if (!system) return false;
    const auto listed = ListedPorts(*system, host);
    if (!listed) return false;
    const midi::PortNames& ports = *listed;
    const auto inputName = Choose(ports.inputs, port, "input", host);
    if (!inputName) return false;

    midi::SteadyClock clock;
    midi::Recorder recorder(clock);
    std::string reason;
    midi::ReceiveCallback take = recorder.Callback();
    auto input = system->OpenInput(
        *inputName,
        [&host, take](const std::uint8_t* bytes, std::size_t count) {
            take(bytes, count);
            host.BytesArrived(count);
        },
        reason);
    if (!input) {
        host.Report("Cannot open the input port " + *inputName + ": " + reason, {*inputName});
        return false;
    }
    const std::atomic<bool>* stop = host.StopFlag();
    bool requestLossy = false;
    if (!requestPlan.Empty()) {
        const auto outputName = RequestOutput(*system, ports, *inputName, requestPort, host);
        if (!outputName) return false;
        auto output = OpenOutputNamed(*system, *outputName, host);
        if (!output) return false;
        // A request the system damaged may still start the dump: it is recorded all the same.
        if (!SendPaced(requestPlan, *output, *outputName, stop, requestLossy, host)) return false;
    }

    RecordingEnd ended{};
    ended.end = recorder.Wait(settings.limits, input.get(), stop, ended.reason);
    ended.losses = input->Losses();
    input.reset();
    const auto messages = recorder.Messages(&ended.open);
    const bool saved = SaveRecording(messages, ended, *inputName, file, host);
    return !requestLossy && saved;
}

}  // namespace quorvel
