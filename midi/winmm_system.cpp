// SPDX-License-Identifier: MIT
// The port layer on Windows' own MIDI functions (WinMM). Every piece goes
// out as a long message: WinMM takes no short message over three bytes, so
// a piece of a dump cut by --packet must travel as a buffer of its own.

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/port_system.h"

namespace quorvel::midi {
namespace {

// What one buffer holds, both ways; drivers take at most 64 KB per buffer.
constexpr std::size_t BufferSize = 64 * 1024;
// Buffers queued for input, so that a dump keeps coming while the
// callback hands one over.
constexpr int InputBuffers = 16;
// How long a long message may take to leave before the send gives up: a
// full buffer at a MIDI cable's speed takes about 21 s.
constexpr DWORD SendTimeoutMs = 60000;

// Device names and error texts come as UTF-16; the program's texts are UTF-8.
std::string Utf8Text(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

std::string OutputError(MMRESULT result) {
    wchar_t text[MAXERRORLENGTH] = {};
    ::midiOutGetErrorTextW(result, text, MAXERRORLENGTH);
    return Utf8Text(text);
}

std::string InputError(MMRESULT result) {
    wchar_t text[MAXERRORLENGTH] = {};
    ::midiInGetErrorTextW(result, text, MAXERRORLENGTH);
    return Utf8Text(text);
}

// Device names as WinMM gives them; a second device of the same name gets
// its number after it, so that every name picks one device.
std::vector<std::string> Unique(std::vector<std::string> names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        int seen = 1;
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == names[i] || names[j].rfind(names[i] + " #", 0) == 0) ++seen;
        if (seen > 1) names[i] += " #" + std::to_string(seen);
    }
    return names;
}

std::vector<std::string> OutputNames() {
    std::vector<std::string> names;
    const UINT count = ::midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIOUTCAPSW caps{};
        names.push_back(::midiOutGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? Utf8Text(caps.szPname)
                                                                                        : "output " + std::to_string(id));
    }
    return Unique(names);
}

std::vector<std::string> InputNames() {
    std::vector<std::string> names;
    const UINT count = ::midiInGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIINCAPSW caps{};
        names.push_back(::midiInGetDevCapsW(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? Utf8Text(caps.szPname)
                                                                                       : "input " + std::to_string(id));
    }
    return Unique(names);
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// The bytes of a short message by its status byte.
std::size_t ShortLength(std::uint8_t status) {
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

class WinmmOutput : public OutputPort {
public:
    WinmmOutput(HMIDIOUT handle, HANDLE done) : handle_(handle), done_(done) {}
    ~WinmmOutput() override {
        ::midiOutReset(handle_);
        ::midiOutClose(handle_);
        ::CloseHandle(done_);
    }

    std::size_t LargestSend() const override { return BufferSize; }

    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        if (count == 0) return true;
        buffer_.assign(bytes, bytes + count);
        MIDIHDR header{};
        header.lpData = reinterpret_cast<LPSTR>(buffer_.data());
        header.dwBufferLength = static_cast<DWORD>(count);
        header.dwBytesRecorded = static_cast<DWORD>(count);
        MMRESULT result = ::midiOutPrepareHeader(handle_, &header, sizeof header);
        if (result != MMSYSERR_NOERROR) return Refused(result, reason);
        ::ResetEvent(done_);
        result = ::midiOutLongMsg(handle_, &header, sizeof header);
        if (result == MMSYSERR_NOERROR) {
            // The buffer is the driver's until it marks it done.
            while (!(header.dwFlags & MHDR_DONE))
                if (::WaitForSingleObject(done_, SendTimeoutMs) == WAIT_TIMEOUT) {
                    ::midiOutReset(handle_);
                    result = MIDIERR_NOTREADY;
                    break;
                }
        }
        ::midiOutUnprepareHeader(handle_, &header, sizeof header);
        return result == MMSYSERR_NOERROR || Refused(result, reason);
    }

    bool StillThere(std::string& reason) override {
        if (!gone_) return true;
        reason = "The port is gone";
        return false;
    }

    // Each send waited for its buffer: nothing is left on the way.
    bool Finish(std::string&) override { return true; }

private:
    bool Refused(MMRESULT result, std::string& reason) {
        if (result == MMSYSERR_NODRIVER || result == MMSYSERR_BADDEVICEID) gone_ = true;
        reason = "the bytes were refused (" + OutputError(result) + ")";
        return false;
    }

    HMIDIOUT handle_;
    HANDLE done_;
    std::vector<std::uint8_t> buffer_;
    bool gone_ = false;
};

class WinmmInput : public InputPort {
public:
    explicit WinmmInput(ReceiveCallback callback) : callback_(std::move(callback)) {}
    ~WinmmInput() override {
        if (!handle_) return;
        closing_.store(true);
        ::midiInStop(handle_);
        ::midiInReset(handle_);
        for (Buffer& buffer : buffers_) ::midiInUnprepareHeader(handle_, &buffer.header, sizeof buffer.header);
        ::midiInClose(handle_);
    }

    bool Open(UINT id, std::string& reason) {
        MMRESULT result = ::midiInOpen(&handle_, id, reinterpret_cast<DWORD_PTR>(&Arrived),
                                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
        if (result != MMSYSERR_NOERROR) {
            handle_ = nullptr;
            reason = "the port cannot be opened (" + InputError(result) + ")";
            return false;
        }
        buffers_.resize(InputBuffers);
        for (Buffer& buffer : buffers_) {
            buffer.bytes.resize(BufferSize);
            buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.bytes.data());
            buffer.header.dwBufferLength = static_cast<DWORD>(BufferSize);
            result = ::midiInPrepareHeader(handle_, &buffer.header, sizeof buffer.header);
            if (result == MMSYSERR_NOERROR) result = ::midiInAddBuffer(handle_, &buffer.header, sizeof buffer.header);
            if (result != MMSYSERR_NOERROR) break;
        }
        if (result == MMSYSERR_NOERROR) result = ::midiInStart(handle_);
        if (result == MMSYSERR_NOERROR) return true;
        reason = "the port cannot be started (" + InputError(result) + ")";
        return false;
    }

    bool StillThere(std::string& reason) override {
        if (!gone_.load()) return true;
        reason = "The port is gone";
        return false;
    }

private:
    struct Buffer {
        MIDIHDR header{};
        std::vector<std::uint8_t> bytes;
    };

    static void CALLBACK Arrived(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR first, DWORD_PTR) {
        auto* self = reinterpret_cast<WinmmInput*>(instance);
        switch (message) {
            case MIM_DATA: {
                std::uint8_t bytes[3] = {static_cast<std::uint8_t>(first & 0xFF),
                                         static_cast<std::uint8_t>((first >> 8) & 0xFF),
                                         static_cast<std::uint8_t>((first >> 16) & 0xFF)};
                // Clock and active sensing are no part of a recording.
                if (bytes[0] == 0xF8 || bytes[0] == 0xFE) return;
                self->callback_(bytes, ShortLength(bytes[0]));
                return;
            }
            case MIM_LONGDATA:
            case MIM_LONGERROR: {
                // A malformed dump is handed over too: nothing received is lost.
                auto* header = reinterpret_cast<MIDIHDR*>(first);
                if (header->dwBytesRecorded > 0)
                    self->callback_(reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBytesRecorded);
                if (!self->closing_.load()) ::midiInAddBuffer(self->handle_, header, sizeof *header);
                return;
            }
            case MIM_CLOSE:
                if (!self->closing_.load()) self->gone_.store(true);
                return;
            default:
                return;
        }
    }

    ReceiveCallback callback_;
    HMIDIIN handle_ = nullptr;
    std::vector<Buffer> buffers_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> gone_{false};
};

class WinmmSystem : public MidiSystem {
public:
    std::string Name() const override { return "winmm"; }

    bool ListPorts(PortNames& ports, std::string&) override {
        ports.inputs = InputNames();
        ports.outputs = OutputNames();
        return true;
    }

    std::unique_ptr<OutputPort> OpenOutput(const std::string& name, std::string& reason) override {
        const int id = IndexOf(OutputNames(), name);
        if (id < 0) {
            reason = "The port \"" + name + "\" is gone";
            return nullptr;
        }
        const HANDLE done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HMIDIOUT handle = nullptr;
        const MMRESULT result = ::midiOutOpen(&handle, static_cast<UINT>(id), reinterpret_cast<DWORD_PTR>(done), 0,
                                              CALLBACK_EVENT);
        if (result != MMSYSERR_NOERROR) {
            ::CloseHandle(done);
            reason = "the port cannot be opened (" + OutputError(result) + ")";
            return nullptr;
        }
        return std::make_unique<WinmmOutput>(handle, done);
    }

    std::unique_ptr<InputPort> OpenInput(const std::string& name, ReceiveCallback callback,
                                         std::string& reason) override {
        const int id = IndexOf(InputNames(), name);
        if (id < 0) {
            reason = "The port \"" + name + "\" is gone";
            return nullptr;
        }
        auto input = std::make_unique<WinmmInput>(std::move(callback));
        if (!input->Open(static_cast<UINT>(id), reason)) return nullptr;
        return input;
    }

    // A device's input and output carry the same name in WinMM.
    std::string DeviceOf(const std::string& port) const override { return port; }
};

}  // namespace

std::unique_ptr<MidiSystem> OpenWinmmSystem(std::string&) { return std::make_unique<WinmmSystem>(); }

}  // namespace quorvel::midi
