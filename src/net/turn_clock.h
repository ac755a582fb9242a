// The server's turn clock: collects the commands clients send, stamps them with
// the next turn, sends them in bundles and then grants the turn with a
// TurnTick. The interval between turns starts at 100 ms and stretches with the
// lag the clients report. Commands are stamped and forwarded as raw bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TurnClock {
public:
    // Sends one whole game message to every machine; false on failure.
    using SendFn = std::function<bool(const uint8_t* message, size_t size)>;

    static constexpr int32_t kServerBundleLimit = 32000;
    // The most turns one look grants. A machine handed three turns at once
    // reports lag, which would stretch every machine's turns; so a look later
    // than two intervals skips the rest of what it owes.
    static constexpr int32_t kMaxTurnLead = 2;

    // Writes a status line (0..9) of the server's status window.
    using StatusFn = std::function<void(int line, const char* text)>;

    explicit TurnClock(SendFn send, int32_t bundleLimit = kServerBundleLimit);

    // Where RunTurnClock writes its "Speed %u Turn %u" line 1; unset: nowhere.
    void SetStatusLine(StatusFn status) { status_ = std::move(status); }

    // Appends a received command unchanged to this turn's queue.
    void QueueCommand(const uint8_t* message, size_t size);

    // Called every 20 ms or so with the millisecond clock: decays the lag, and
    // when a turn is due (one interval after the last turn was due), runs
    // `receive` and then every turn due, at most kMaxTurnLead.
    void RunTurnClock(uint32_t now, const std::function<void()>& receive = {});

    // One turn: stamp, bundle and send the queued commands, then the TurnTick;
    // then the pause, when one was asked.
    void FlushCommandQueue();

    // A client's LagReport of `lag` turns at time `now`.
    void OnLagReport(int32_t lag, uint32_t now);

    // A client's PauseToggle: asks for a pause at the next turn, or, while
    // paused, resumes at once and tells everyone.
    void OnPauseToggle();

    // Play starts at `turn` (the Ready count completed).
    void Start(int32_t turn);

    // The interval the next turn waits for, by the pacing rules, at `now`.
    uint32_t CurrentInterval(uint32_t now);

    int32_t turn() const { return turn_; }
    int32_t lag() const { return lag_; }
    bool started() const { return started_; }
    bool paused() const { return paused_; }
    bool pauseAsked() const { return pauseAsked_; }
    uint32_t lastInterval() const { return interval_; }
    size_t queuedBytes() const { return queue_.size(); }
    // The beginning of the running high-lag period (ms), 0 when none runs.
    uint32_t highLagBegin() const { return highLagBegin_; }

private:
    SendFn send_;
    StatusFn status_;
    int32_t bundleLimit_;
    std::vector<uint8_t> queue_;
    int32_t turn_ = -1;
    int32_t lag_ = 0;
    bool started_ = false;
    bool paused_ = false;
    bool pauseAsked_ = false;

    uint32_t lastTurnTime_ = 0;  // when the last turn was due
    uint32_t lastLagDecay_ = 0;
    uint32_t interval_ = 100;
    bool slowStart_ = true;
    uint32_t slowStartBegin_ = 0;
    uint32_t highLagBegin_ = 0;
    uint32_t lagHold_ = 0;
};
