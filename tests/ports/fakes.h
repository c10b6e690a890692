// SPDX-License-Identifier: MIT
#pragma once
// A clock that moves only when slept on, and an output port that records
// what it is sent and when, for the pacing and recording tests.

#include <atomic>
#include <string>
#include <vector>

#include "midi/clock.h"
#include "midi/port_system.h"

namespace quorvel::test {

class FakeClock : public midi::Clock {
public:
    midi::Duration Now() override { return midi::Duration(ticks_.load()); }
    void SleepFor(midi::Duration length) override {
        if (length > midi::Duration::zero()) ticks_ += length.count();
    }

private:
    // Read by an input's thread too.
    std::atomic<midi::Duration::rep> ticks_{0};
};

class FakeOutput : public midi::OutputPort {
public:
    explicit FakeOutput(FakeClock& clock) : clock_(clock) {}
    struct Sent {
        midi::Duration at;
        midi::Bytes bytes;
    };
    std::vector<Sent> sent;
    std::size_t largest = 1 << 20;
    bool there = true;
    bool finished = false;

    std::size_t LargestSend() const override { return largest; }
    bool Send(const std::uint8_t* bytes, std::size_t count, std::string&) override {
        sent.push_back({clock_.Now(), {bytes, bytes + count}});
        return true;
    }
    bool StillThere(std::string& reason) override {
        if (!there) reason = "gone";
        return there;
    }
    bool Finish(std::string&) override { return finished = true; }

private:
    FakeClock& clock_;
};

}  // namespace quorvel::test
