// SPDX-License-Identifier: MIT
#pragma once
// Sending files to a MIDI port and recording what a port sends, for every
// front end: the command line and the window each give a host that shows
// the messages, the progress and where a stop comes from, and run the same
// steps with the same words.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "midi/paced_sender.h"
#include "midi/recorder.h"

namespace quorvel {

struct PortSettings {
    std::string midiApi;  // empty: the first system that works
    bool quiet = false;   // no progress line
    bool force = false;   // send files whose messages have problems the check reports
    midi::Pacing pacing;
    midi::RecordLimits limits;
    // A MIDI file's messages begin no sooner than the file's own times say
    // (from the start of that file), in place of the pause between them.
    bool followFileTiming = false;
    // The least time from the end of one file's last byte to the next
    // file's first, in place of the pause when longer.
    std::int64_t fileGapMs = 0;
};

// What a run reports to and asks of its front end.
class PortRunHost {
public:
    virtual ~PortRunHost() = default;
    // A message for the user, which may have several lines; names are the
    // file paths and port names it quotes, so that a front end can keep
    // their bytes apart from the message's own text.
    virtual void Report(const std::string& text, const std::vector<std::string>& names) = 0;
    // The flag that asks the run to stop where it can (after the message
    // being sent), asked for once the run reaches the work that a stop
    // ends; nothing for a run that cannot be stopped.
    virtual const std::atomic<bool>* StopFlag() = 0;
    // How messages begin that tell of a stop ("Stopped by Ctrl-C").
    virtual std::string StoppedBy() const = 0;
    // A paced send begins that its pace makes last about planned; the
    // progress comes now and then until it ends.
    virtual void SendBegins(midi::Duration /*planned*/) {}
    virtual void SendProgress(const midi::SendProgress& /*progress*/) {}
    virtual void SendEnds() {}
    // Bytes came from the input being recorded, on the input's own thread.
    virtual void BytesArrived(std::size_t /*count*/) {}
    // Writes a recording to standard output; false with the message when it
    // cannot (a front end with no standard output always says so).
    virtual bool WriteToStandardOutput(const midi::Bytes& dump, std::string& error);
};

// The ports of the system; false with the reason reported.
bool ListPortsWith(const PortSettings& settings, PortRunHost& host, midi::PortNames& ports, std::string& systemName);

// Sends the sysex messages of the files ("-": standard input), in order, to
// the output port that port names. Every file is read and checked before
// anything is sent: a file that cannot be read or converted, that holds no
// well-formed message, or (without force) has problems the check reports
// sends nothing. True when every byte went and the system lost none.
bool SendFiles(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files,
               PortRunHost& host);

// Records what the input port that port names sends into file ("-":
// standard output, once the recording is whole); first sends the messages of
// request, when given, to requestPort (or the output port that port names).
// What arrived is never lost: a port that goes away keeps it in file with a
// warning, and a file that cannot be written gives way to a file of the
// same name, time-stamped, in the user's data folder. True when the whole
// dump was written to file.
bool ReceiveFile(const PortSettings& settings, const std::string& port, const std::string& file,
                 const std::optional<std::string>& request, const std::optional<std::string>& requestPort,
                 PortRunHost& host);

}  // namespace quorvel
