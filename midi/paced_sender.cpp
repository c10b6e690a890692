// SPDX-License-Identifier: MIT
#include "midi/paced_sender.h"

#include <algorithm>
#include <limits>

namespace quorvel::midi {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How often a long wait looks at the stop flag and reports progress.
constexpr Duration WaitSlice = milliseconds(50);
// How often the port's presence is checked: often enough that a send to a
// port that vanished ends soon, rarely enough to cost nothing.
constexpr Duration PortCheckInterval = milliseconds(200);
// The most of a pause that a late end of the piece before it may take.
constexpr Duration PauseTakenForLateness = milliseconds(5);
constexpr Duration::rep NanosPerSecond = Duration(seconds(1)).count();

struct Piece {
    std::size_t message;
    std::size_t offset;
    std::size_t length;
};

std::vector<Piece> PiecesOf(const std::vector<Bytes>& messages, const Pacing& pacing) {
    std::vector<Piece> pieces;
    for (std::size_t m = 0; m < messages.size(); ++m) {
        const std::size_t size = messages[m].size();
        const std::size_t step = pacing.packetBytes > 0 ? static_cast<std::size_t>(pacing.packetBytes) : size;
        for (std::size_t offset = 0; offset < size; offset += step)
            pieces.push_back({m, offset, std::min(step, size - offset)});
    }
    return pieces;
}

// Times that would pass the largest duration stay at it: a send that long
// waits for ever, which is what its pace asks for.
Duration Plus(Duration a, Duration b) {
    if (b > Duration::zero() && a > Duration::max() - b) return Duration::max();
    return a + b;
}

Duration Pause(const Pacing& pacing) {
    if (pacing.pauseMs > std::chrono::duration_cast<milliseconds>(Duration::max()).count()) return Duration::max();
    return milliseconds(pacing.pauseMs);
}

// The bytes a cable of the pace's rate carries in length: as many as the
// port takes without a rate.
std::size_t BytesIn(Duration length, const Pacing& pacing) {
    if (pacing.bytesPerSecond <= 0) return std::numeric_limits<std::size_t>::max();
    if (length <= Duration::zero()) return 0;
    const long double bytes = static_cast<long double>(length.count()) * pacing.bytesPerSecond / NanosPerSecond;
    if (bytes >= static_cast<long double>(std::numeric_limits<std::size_t>::max()))
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(bytes);
}

// The start time a piece waits for in place of the pause before it: the
// first piece of a timed message; negative for none.
Duration StartOf(const Piece& piece, const StartTimes* startAt) {
    if (!startAt || piece.offset != 0 || piece.message >= startAt->size()) return Duration(-1);
    return (*startAt)[piece.message];
}

// For each piece, what it and the pieces after it take: their cable times
// and a pause after each; one more entry, zero, for none. With start times,
// the plan's own schedule from the start of the send.
std::vector<Duration> TimesFrom(const std::vector<Piece>& pieces, const Pacing& pacing,
                                const StartTimes* startAt = nullptr) {
    std::vector<Duration> times(pieces.size() + 1);
    if (!startAt) {
        for (std::size_t k = pieces.size(); k-- > 0;)
            times[k] = Plus(Plus(times[k + 1], CableTime(pieces[k].length, pacing)), Pause(pacing));
        return times;
    }
    // The plan's own schedule: where each piece's bytes end on the cable.
    std::vector<Duration> ends(pieces.size());
    Duration cable{};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Duration at = StartOf(pieces[k], startAt);
        const Duration start = at >= Duration::zero() ? std::max(cable, at) : (k == 0 ? cable : Plus(cable, Pause(pacing)));
        cable = ends[k] = Plus(start, CableTime(pieces[k].length, pacing));
    }
    const Duration end = Plus(cable, Pause(pacing));
    // After piece k - 1 and its pause, what the rest takes, as the send
    // counts what is left.
    times[0] = end;
    for (std::size_t k = 1; k < pieces.size(); ++k)
        times[k] = std::max(end - Plus(ends[k - 1], Pause(pacing)), Duration::zero());
    return times;
}

}  // namespace

Duration CableTime(std::size_t count, const Pacing& pacing) {
    if (pacing.bytesPerSecond <= 0 || count == 0) return Duration::zero();
    const long double nanos = static_cast<long double>(count) * NanosPerSecond / pacing.bytesPerSecond;
    if (nanos >= static_cast<long double>(Duration::max().count())) return Duration::max();
    const auto whole = static_cast<Duration::rep>(nanos);
    // Rounded up, so that the bytes a cable carries in that time are all of them.
    return Duration(whole + (static_cast<long double>(whole) < nanos ? 1 : 0));
}

Duration PlannedDuration(const std::vector<Bytes>& messages, const Pacing& pacing, const StartTimes* startAt) {
    return TimesFrom(PiecesOf(messages, pacing), pacing, startAt).front();
}

SendOutcome PacedSender::Send(const std::vector<Bytes>& messages,
                              const std::function<void(const SendProgress&)>& progress, const StartTimes* startAt) {
    SendOutcome outcome;
    SendProgress& state = outcome.progress;
    state.messagesTotal = static_cast<std::int64_t>(messages.size());
    for (const Bytes& m : messages) state.bytesTotal += static_cast<std::int64_t>(m.size());
    const std::vector<Piece> pieces = PiecesOf(messages, pacing_);
    const std::vector<Duration> timesFrom = TimesFrom(pieces, pacing_, startAt);
    state.left = timesFrom.front();
    const std::size_t largest = std::max<std::size_t>(port_.LargestSend(), 1);
    const std::size_t slice = std::max<std::size_t>(BytesIn(SliceTime, pacing_), 1);

    // When a cable of the rate, started with the send, has carried every
    // byte handed over so far (and idled through the pauses). A byte goes
    // only once its time on that cable is over, so no interval ever sees
    // more than the cable would have carried in it.
    Duration start = clock_.Now();
    Duration cable = start;
    // The pause after the last piece, added once the next piece tells
    // whether a start time takes its place.
    Duration pauseOwed{};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        const Duration at = StartOf(piece, startAt);
        cable = at >= Duration::zero() ? std::max(cable, Plus(start, at)) : Plus(cable, pauseOwed);
        const std::uint8_t* bytes = messages[piece.message].data() + piece.offset;
        for (std::size_t done = 0; done < piece.length;) {
            const std::size_t rest = piece.length - done;
            const Duration end = Plus(Plus(Plus(cable, CableTime(rest, pacing_)), Pause(pacing_)), timesFrom[k + 1]);
            // A message that has begun is sent whole: half of one would
            // leave the synthesizer waiting for its end.
            const bool startsMessage = piece.offset == 0 && done == 0;
            const Duration due = Plus(cable, CableTime(std::min({rest, slice, largest}), pacing_));
            if ((startsMessage && StopAsked()) || !WaitUntil(due, startsMessage, state, progress, end)) {
                // What was sent still has to leave before the program ends.
                outcome.result =
                    port_.Finish(outcome.reason) ? SendOutcome::Result::Stopped : SendOutcome::Result::Failed;
                return outcome;
            }
            const Duration now = clock_.Now();
            // A program held up before its first byte goes starts its
            // cable then: making up that time would put the first bytes on
            // the port at once, faster than the cable carries them.
            if (state.bytesSent == 0 && now > due) {
                start = Plus(start, now - due);
                cable = Plus(cable, now - due);
            }
            // A wake that came late makes up the time with more bytes, as
            // many as the cable would have carried meanwhile.
            const std::size_t count = std::min({rest, largest, std::max(BytesIn(now - cable, pacing_), slice)});
            if (!SendBytes(bytes + done, count, outcome.reason)) {
                outcome.result = SendOutcome::Result::Failed;
                return outcome;
            }
            done += count;
            state.bytesSent += static_cast<std::int64_t>(count);
            // A cable idles while the program is held up (a busy machine,
            // a full port): the time lost is not made up beyond a byte, so
            // that no piece comes faster than the cable. A piece's last bytes
            // that came late take a little of the pause after them instead:
            // wakes a little late at the end of every message would add up
            // over a dump of thousands, and the synthesizer still gets
            // nearly all of its pause.
            const Duration lateAllowed = done == piece.length
                                             ? std::max(std::min(Pause(pacing_), PauseTakenForLateness),
                                                        CableTime(1, pacing_))
                                             : CableTime(1, pacing_);
            cable = std::max(Plus(cable, CableTime(count, pacing_)), now - lateAllowed);
            if (done == piece.length && piece.offset + piece.length == messages[piece.message].size())
                ++state.messagesSent;
            state.left = std::max(Plus(Plus(Plus(cable, CableTime(piece.length - done, pacing_)), Pause(pacing_)),
                                       timesFrom[k + 1]) - clock_.Now(),
                                  Duration::zero());
            if (progress) progress(state);
        }
        pauseOwed = Pause(pacing_);
    }
    cable = Plus(cable, pauseOwed);
    if (!port_.Finish(outcome.reason)) {
        outcome.result = SendOutcome::Result::Failed;
        return outcome;
    }
    // The pause after the last piece, so that a send that follows, by this
    // program or by another run, starts no sooner than the next piece
    // would have. Ctrl-C cuts it short: everything was sent.
    WaitUntil(cable, true, state, progress, cable);
    state.left = Duration::zero();
    return outcome;
}

bool PacedSender::WaitUntil(Duration until, bool stoppable, SendProgress& state,
                            const std::function<void(const SendProgress&)>& progress, Duration end) {
    for (Duration now = clock_.Now(); now < until; now = clock_.Now()) {
        if (stoppable && StopAsked()) return false;
        clock_.SleepFor(std::min(until - now, WaitSlice));
        state.left = std::max(end - clock_.Now(), Duration::zero());
        if (progress) progress(state);
    }
    return true;
}

bool PacedSender::SendBytes(const std::uint8_t* bytes, std::size_t count, std::string& reason) {
    const Duration now = clock_.Now();
    if (lastCheck_ == Duration::min() || now - lastCheck_ >= PortCheckInterval) {
        lastCheck_ = now;
        if (!port_.StillThere(reason)) return false;
    }
    return port_.Send(bytes, count, reason);
}

}  // namespace quorvel::midi
