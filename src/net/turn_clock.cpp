#include "net/turn_clock.h"

#include <algorithm>
#include <cstdio>

#include "net/game_messages.h"

TurnClock::TurnClock(SendFn send, int32_t bundleLimit) : send_(std::move(send)), bundleLimit_(bundleLimit) {}

void TurnClock::QueueCommand(const uint8_t* message, size_t size)
{
    queue_.insert(queue_.end(), message, message + size);
}

void TurnClock::Start(int32_t turn)
{
    turn_ = turn;
    lag_ = 0;
    started_ = true;
}

uint32_t TurnClock::CurrentInterval(uint32_t now)
{
    uint32_t interval = 100;
    if (lag_ != 0) interval = std::min<uint32_t>(1000, uint32_t(100 + 50 * lag_));
    if (turn_ == -1) {
        interval = 1000;
    } else if (slowStart_) {
        // Every turn of the first 15 seconds of play takes a whole second, so
        // that slow machines finish loading before turns pile up.
        if (slowStartBegin_ == 0) slowStartBegin_ = now;
        if (now - slowStartBegin_ < 15000)
            interval = 1000;
        else
            slowStart_ = false;
    }
    return interval;
}

void TurnClock::RunTurnClock(uint32_t now, const std::function<void()>& receive)
{
    if (now - lastLagDecay_ > 100) {
        lastLagDecay_ = now;
        lag_ = std::max(0, lag_ - 1);
    }
    interval_ = CurrentInterval(now);
    if (now - lastTurnTime_ < interval_) return;
    if (status_) {
        char line[100];
        std::snprintf(line, sizeof line, "Speed %u Turn %u", unsigned(interval_), unsigned(turn_));
        status_(1, line);
    }
    if (receive) receive();
    // Turns keep a beat of their own: each is due one interval after the one
    // before was due, not after it was sent, so a look that comes late grants
    // what has come due instead of losing the time for good.
    int32_t granted = 0;
    do {
        FlushCommandQueue();
        lastTurnTime_ += interval_;
        granted += 1;
    } while (now - lastTurnTime_ >= interval_ && granted < kMaxTurnLead);
    // Beyond the lead the turns are skipped, and the beat goes on.
    if (now - lastTurnTime_ >= interval_) lastTurnTime_ += (now - lastTurnTime_) / interval_ * interval_;
}

void TurnClock::FlushCommandQueue()
{
    if (!started_ || paused_) return;
    const int32_t t = turn_;

    // Stamp every queued command with this turn, walking by lengths.
    for (size_t pos = 0; pos + kGameMessageHeaderSize <= queue_.size();) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(queue_.data() + pos, queue_.size() - pos, h)) break;
        StampGameMessage(queue_.data() + pos, t);
        pos += h.length;
    }

    // Bundle the raw bytes: a message may be cut between two bundles; the
    // receivers glue the payloads back together.
    const size_t payloadLimit = size_t(bundleLimit_) - kGameMessageHeaderSize;
    size_t sent = 0;
    while (sent < queue_.size()) {
        const size_t n = std::min(queue_.size() - sent, payloadLimit);
        auto bundle = BuildRawGameMessage(kMsgBundle, t, queue_.data() + sent, n);
        if (!send_(bundle.data(), bundle.size())) break;
        sent += n;
    }
    queue_.erase(queue_.begin(), queue_.begin() + sent);

    if (t != -1) {
        auto tick = BuildGameMessage(TurnTickMessage{}, t);
        send_(tick.data(), tick.size());
        turn_ = t + 1;
    }
    if (pauseAsked_) {
        auto pause = BuildGameMessage(PauseToggleMessage{}, turn_);
        send_(pause.data(), pause.size());
        pauseAsked_ = false;
        paused_ = true;
    }
}

void TurnClock::OnLagReport(int32_t r, uint32_t now)
{
    if (lagHold_ != 0 && int32_t(now - lagHold_) < 0) return;
    lagHold_ = 0;
    if (r <= lag_) return;
    lag_ = r;
    if (lag_ > 20 && highLagBegin_ == 0) {
        highLagBegin_ = now;
    } else if (now - highLagBegin_ > 120000) {
        // A high-lag period of two minutes is cut short. With no period
        // running the clock itself is measured, so once the clock is past two
        // minutes a lag above 10 is dropped at once and reports are held.
        highLagBegin_ = 0;
        if (lag_ > 10) {
            lag_ = 0;
            lagHold_ = now + 10000;
            if (lagHold_ == 0) lagHold_ = 1;
        }
    } else if (lag_ < 10) {
        highLagBegin_ = 0;
    }
}

void TurnClock::OnPauseToggle()
{
    if (pauseAsked_) return;
    if (!paused_) {
        pauseAsked_ = true;
        return;
    }
    auto pause = BuildGameMessage(PauseToggleMessage{}, turn_);
    send_(pause.data(), pause.size());
    paused_ = false;
}
