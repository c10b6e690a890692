#include "midi/paced_sender.h"

#include <algorithm>

namespace quorvel::midi {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How often a long wait looks at the stop flag and reports progress.
constexpr Duration WaitSlice = milliseconds(50);
// How often the port's presence is checked: often enough that a send to a
// port that vanished ends soon, rarely enough to cost nothing.
constexpr Duration PortCheckInterval = milliseconds(200);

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

// The time a piece takes on a cable of the pace's rate.
Duration CableTime(std::size_t length, const Pacing& pacing) {
    if (pacing.bytesPerSecond <= 0) return Duration::zero();
    const auto nanos = static_cast<long double>(length) * Duration(seconds(1)).count() / pacing.bytesPerSecond;
    if (nanos >= static_cast<long double>(Duration::max().count())) return Duration::max();
    return Duration(static_cast<Duration::rep>(nanos));
}

Duration Pause(const Pacing& pacing) {
    if (pacing.pauseMs > std::chrono::duration_cast<milliseconds>(Duration::max()).count()) return Duration::max();
    return milliseconds(pacing.pauseMs);
}

// For each piece, what it and the pieces after it take: their cable times
// and the pauses between them; one more entry, zero, for none.
std::vector<Duration> TimesFrom(const std::vector<Piece>& pieces, const Pacing& pacing) {
    std::vector<Duration> times(pieces.size() + 1);
    for (std::size_t k = pieces.size(); k-- > 0;) {
        times[k] = Plus(times[k + 1], CableTime(pieces[k].length, pacing));
        if (k + 1 < pieces.size()) times[k] = Plus(times[k], Pause(pacing));
    }
    return times;
}

}  // namespace

Duration PlannedDuration(const std::vector<Bytes>& messages, const Pacing& pacing) {
    return TimesFrom(PiecesOf(messages, pacing), pacing).front();
}

SendOutcome PacedSender::Send(const std::vector<Bytes>& messages,
                              const std::function<void(const SendProgress&)>& progress) {
    SendOutcome outcome;
    SendProgress& state = outcome.progress;
    state.messagesTotal = static_cast<std::int64_t>(messages.size());
    for (const Bytes& m : messages) state.bytesTotal += static_cast<std::int64_t>(m.size());
    const std::vector<Piece> pieces = PiecesOf(messages, pacing_);
    const std::vector<Duration> timesFrom = TimesFrom(pieces, pacing_);
    state.left = timesFrom.front();

    Duration next = clock_.Now();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        const bool startsMessage = piece.offset == 0;
        // A message that has begun is sent whole: half of one would leave
        // the synthesizer waiting for its end.
        if ((startsMessage && StopAsked()) || !WaitUntil(next, startsMessage, state, progress, timesFrom[k])) {
            // What was sent still has to leave before the program ends.
            outcome.result = port_.Finish(outcome.reason) ? SendOutcome::Result::Stopped : SendOutcome::Result::Failed;
            return outcome;
        }
        const Duration sentAt = clock_.Now();
        if (!SendPiece(messages[piece.message].data() + piece.offset, piece.length, outcome.reason)) {
            outcome.result = SendOutcome::Result::Failed;
            return outcome;
        }
        state.bytesSent += static_cast<std::int64_t>(piece.length);
        if (piece.offset + piece.length == messages[piece.message].size()) ++state.messagesSent;
        next = Plus(Plus(sentAt, CableTime(piece.length, pacing_)), Pause(pacing_));
        const Duration wait = k + 1 < pieces.size() ? next - clock_.Now() : Duration::zero();
        state.left = Plus(std::max(wait, Duration::zero()), timesFrom[k + 1]);
        if (progress) progress(state);
    }
    if (!port_.Finish(outcome.reason)) outcome.result = SendOutcome::Result::Failed;
    return outcome;
}

bool PacedSender::WaitUntil(Duration until, bool stoppable, SendProgress& state,
                            const std::function<void(const SendProgress&)>& progress, Duration afterwards) {
    for (Duration now = clock_.Now(); now < until; now = clock_.Now()) {
        if (stoppable && StopAsked()) return false;
        clock_.SleepFor(std::min(until - now, WaitSlice));
        state.left = Plus(std::max(until - clock_.Now(), Duration::zero()), afterwards);
        if (progress) progress(state);
    }
    return true;
}

bool PacedSender::SendPiece(const std::uint8_t* bytes, std::size_t count, std::string& reason) {
    const Duration now = clock_.Now();
    if (lastCheck_ == Duration::min() || now - lastCheck_ >= PortCheckInterval) {
        lastCheck_ = now;
        if (!port_.StillThere(reason)) return false;
    }
    const std::size_t largest = std::max<std::size_t>(port_.LargestSend(), 1);
    for (std::size_t offset = 0; offset < count; offset += largest) {
        if (!port_.Send(bytes + offset, std::min(largest, count - offset), reason)) return false;
    }
    return true;
}

}  // namespace quorvel::midi
