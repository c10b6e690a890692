// SPDX-License-Identifier: MIT
// The port layer on RtMidi, for a build that has neither the ALSA sequencer
// nor JACK (midi/port_systems.cpp serves those). RtMidi and the libraries
// under it print their complaints to stderr themselves; here every
// one is caught and becomes the reason of a failure, since only the front
// end prints.

#include <RtMidi.h>

#include <iostream>
#include <mutex>
#include <sstream>

#include "midi/library_text.h"
#include "midi/port_system.h"

namespace quorvel::midi {
namespace {

constexpr const char* ClientName = "quorvel-convert";
constexpr const char* SendPortName = "send";
constexpr const char* ReceivePortName = "receive";

// RtMidi's text without the name of its function ("MidiOutJack::initialize: ").
std::string PlainText(const std::string& text) {
    const auto colon = text.find(": ");
    std::string plain = colon != std::string::npos && text.find("::") < colon ? text.substr(colon + 2) : text;
    while (!plain.empty() && (plain.back() == '\n' || plain.back() == ' ')) plain.pop_back();
    return plain;
}

// What RtMidi writes to std::cerr before it throws, while an object is made
// (before an error callback can be set), is kept instead of shown.
class CerrCapture {
public:
    CerrCapture() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(saved_); }
    CerrCapture(const CerrCapture&) = delete;
    CerrCapture& operator=(const CerrCapture&) = delete;

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

// Collects what RtMidi reports about one object, in place of printing it.
struct ErrorCatcher {
    bool any = false;
    std::string text;

    static void Catch(RtMidiError::Type, const std::string& errorText, void* self) {
        auto* catcher = static_cast<ErrorCatcher*>(self);
        catcher->any = true;
        catcher->text = PlainText(errorText);
    }
    void Clear() {
        any = false;
        text.clear();
        TakeLibraryText();
    }
    // The reason of the failure: RtMidi's words and the library's below it.
    std::string Reason(const std::string& fallback) { return WithLibraryText(text.empty() ? fallback : text); }
};

template <class Midi>
std::vector<std::string> PortsOf(Midi& midi, ErrorCatcher& errors, bool& ok) {
    errors.Clear();
    std::vector<std::string> names;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count && !errors.any; ++i) names.push_back(midi.getPortName(i));
    ok = !errors.any;
    return names;
}

template <class Midi>
bool FindPort(Midi& midi, ErrorCatcher& errors, const std::string& name, unsigned& index, std::string& reason) {
    bool ok = false;
    const std::vector<std::string> names = PortsOf(midi, errors, ok);
    if (!ok) {
        reason = errors.Reason("the ports cannot be listed");
        return false;
    }
    for (unsigned i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        index = i;
        return true;
    }
    reason = "The port \"" + name + "\" is gone";
    return false;
}

// Makes an RtMidi object of the API with an error catcher in place, or
// nothing with the reason.
template <class Midi>
std::unique_ptr<Midi> MakeMidi(RtMidi::Api api, ErrorCatcher& errors, std::string& reason) {
    QuietLibraries();
    errors.Clear();
    std::unique_ptr<Midi> midi;
    try {
        const CerrCapture capture;
        midi = std::make_unique<Midi>(api, ClientName);
    } catch (const RtMidiError& e) {
        reason = WithLibraryText(PlainText(e.getMessage()));
        return nullptr;
    }
    midi->setErrorCallback(&ErrorCatcher::Catch, &errors);
    return midi;
}

class RtOutputPort : public OutputPort {
public:
    RtOutputPort(std::unique_ptr<ErrorCatcher> errors, std::unique_ptr<RtMidiOut> out, std::string name)
        : errors_(std::move(errors)), out_(std::move(out)), name_(std::move(name)) {}

    // The systems RtMidi serves here take a message of any size.
    std::size_t LargestSend() const override { return static_cast<std::size_t>(-1); }
    bool Send(const std::uint8_t* bytes, std::size_t count, std::string& reason) override {
        errors_->Clear();
        out_->sendMessage(bytes, count);
        if (!errors_->any) return true;
        reason = errors_->Reason("the bytes were refused");
        return false;
    }
    bool StillThere(std::string& reason) override {
        unsigned index = 0;
        return FindPort(*out_, *errors_, name_, index, reason);
    }
    bool Finish(std::string& reason) override {
        // Closing waits for the system to take what is still queued.
        errors_->Clear();
        out_->closePort();
        if (!errors_->any) return true;
        reason = errors_->Reason("the port could not be closed");
        return false;
    }

private:
    std::unique_ptr<ErrorCatcher> errors_;
    std::unique_ptr<RtMidiOut> out_;
    std::string name_;
};

class RtInputPort : public InputPort {
public:
    RtInputPort(std::unique_ptr<ErrorCatcher> errors, std::unique_ptr<RtMidiIn> in, std::string name,
                std::unique_ptr<ReceiveCallback> callback)
        : errors_(std::move(errors)), in_(std::move(in)), name_(std::move(name)), callback_(std::move(callback)) {}
    ~RtInputPort() override {
        in_->closePort();
        in_->cancelCallback();
    }

    bool StillThere(std::string& reason) override {
        unsigned index = 0;
        return FindPort(*in_, *errors_, name_, index, reason);
    }

    static void Deliver(double, std::vector<unsigned char>* message, void* callback) {
        if (message && !message->empty()) (*static_cast<ReceiveCallback*>(callback))(message->data(), message->size());
    }

private:
    std::unique_ptr<ErrorCatcher> errors_;
    std::unique_ptr<RtMidiIn> in_;
    std::string name_;
    std::unique_ptr<ReceiveCallback> callback_;
};

class RtMidiSystem : public MidiSystem {
public:
    RtMidiSystem(RtMidi::Api api, std::unique_ptr<RtMidiIn> in, std::unique_ptr<RtMidiOut> out)
        : api_(api), in_(std::move(in)), out_(std::move(out)) {
        in_->setErrorCallback(&ErrorCatcher::Catch, &inErrors_);
        out_->setErrorCallback(&ErrorCatcher::Catch, &outErrors_);
    }

    std::string Name() const override { return RtMidi::getApiName(api_); }

    bool ListPorts(PortNames& ports, std::string& reason) override {
        bool inOk = false;
        bool outOk = false;
        ports.inputs = PortsOf(*in_, inErrors_, inOk);
        if (!inOk) {
            reason = inErrors_.Reason("the input ports cannot be listed");
            return false;
        }
        ports.outputs = PortsOf(*out_, outErrors_, outOk);
        if (!outOk) reason = outErrors_.Reason("the output ports cannot be listed");
        return outOk;
    }

    std::unique_ptr<OutputPort> OpenOutput(const std::string& name, std::string& reason) override {
        auto errors = std::make_unique<ErrorCatcher>();
        auto out = MakeMidi<RtMidiOut>(api_, *errors, reason);
        if (!out) return nullptr;
        unsigned index = 0;
        if (!FindPort(*out, *errors, name, index, reason)) return nullptr;
        errors->Clear();
        out->openPort(index, SendPortName);
        if (errors->any || !out->isPortOpen()) {
            reason = errors->Reason("the port cannot be opened");
            return nullptr;
        }
        return std::make_unique<RtOutputPort>(std::move(errors), std::move(out), name);
    }

    std::unique_ptr<InputPort> OpenInput(const std::string& name, ReceiveCallback callback,
                                         std::string& reason) override {
        auto errors = std::make_unique<ErrorCatcher>();
        auto in = MakeMidi<RtMidiIn>(api_, *errors, reason);
        if (!in) return nullptr;
        unsigned index = 0;
        if (!FindPort(*in, *errors, name, index, reason)) return nullptr;
        auto held = std::make_unique<ReceiveCallback>(std::move(callback));
        errors->Clear();
        in->ignoreTypes(false, true, true);
        in->setCallback(&RtInputPort::Deliver, held.get());
        in->openPort(index, ReceivePortName);
        if (errors->any || !in->isPortOpen()) {
            reason = errors->Reason("the port cannot be opened");
            in->cancelCallback();
            return nullptr;
        }
        return std::make_unique<RtInputPort>(std::move(errors), std::move(in), name, std::move(held));
    }

private:
    RtMidi::Api api_;
    ErrorCatcher inErrors_;
    ErrorCatcher outErrors_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
};

std::vector<RtMidi::Api> UsableApis() {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    std::erase(apis, RtMidi::RTMIDI_DUMMY);
    return apis;
}

// The system of the API when it works here: both kinds of object can be made
// and list their ports without a complaint.
std::unique_ptr<MidiSystem> TryApi(RtMidi::Api api, std::string& reason) {
    ErrorCatcher errors;
    auto in = MakeMidi<RtMidiIn>(api, errors, reason);
    if (!in) return nullptr;
    auto out = MakeMidi<RtMidiOut>(api, errors, reason);
    if (!out) return nullptr;
    bool ok = false;
    PortsOf(*in, errors, ok);
    if (ok) PortsOf(*out, errors, ok);
    if (!ok) {
        reason = errors.Reason("it does not answer");
        return nullptr;
    }
    in->setErrorCallback(nullptr, nullptr);
    out->setErrorCallback(nullptr, nullptr);
    return std::make_unique<RtMidiSystem>(api, std::move(in), std::move(out));
}

}  // namespace

std::vector<MidiSystemEntry> MidiSystems() {
    std::vector<MidiSystemEntry> systems;
    for (const RtMidi::Api api : UsableApis())
        systems.push_back({RtMidi::getApiName(api), [api](std::string& reason) { return TryApi(api, reason); }});
    return systems;
}

}  // namespace quorvel::midi
