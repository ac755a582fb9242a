// Timed map events: changes of the landscape that unfold over many ticks
// (land bridge, earthquake, volcano, tar pit, geyser, volcano hole). Each is
// a TimedEvent in the game state's one TimedEventList, ordered by id; the
// world tick lets every listed event act once per tick until it finishes.
//
// Game thread only: events are made during command execution or loading,
// driven by the world tick and saved with the objects. No lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map/hex_types.h"

class BaseObject;
class ByteReader;
class ByteWriter;

inline constexpr int kTimedEventEntries = 250;
// Bytes of one saved event record (kind .. object) and of the record with
// the object id that follows it in the block.
inline constexpr size_t kTimedEventRecordBytes = 4056;
inline constexpr size_t kTimedEventSavedBytes = 4060;
// The highest next event id a saved block may hold: half the id range, far
// more events than a game starts. No event starts once the counter has
// reached it, so the counter never wraps to 0 and every save loads again.
inline constexpr uint32_t kMaxLoadedTimedEventId = 0x7fffffffu;

// Event kinds (the ritual number where there is one).
enum TimedEventKind : uint32_t {
    kEventLandBridge = 12,
    kEventEarthquake = 13,
    kEventVolcano = 14,
    kEventTarPit = 18,
    kEventGeyser = 25,
    kEventVolcanoHole = 99,
};

// Bits of TimedEvent::flags.
enum TimedEventFlagBits : uint32_t {
    kEventFinished = 1u << 1,   // released by the list's next update
    kEventListed = 1u << 2,     // linked in the list
    kEventOwnerShift = 5,       // bits 5..9: the caster's slot, 31 none
    kEventOwnerMask = 31u << 5,
    kEventPerpetual = 1u << 10, // a volcano that never cools nor ends
    kEventKnownFlags = kEventFinished | kEventListed | kEventOwnerMask | kEventPerpetual,
};

class TimedEvent {
public:
    TimedEvent();
    virtual ~TimedEvent() = default;
    TimedEvent(const TimedEvent&) = delete;
    TimedEvent& operator=(const TimedEvent&) = delete;

    // Clears the record (targets none, owner 31, no sound). Unless quiet,
    // first destroys the object of a volcano, tar pit or geyser and stops the
    // loop sound: the event's destruction.
    void Reset(bool quiet);
    // Gives the event its id, kind, hexes and trigger (0 now; negative:
    // perpetual at its magnitude), prepares it when due and lists it. False
    // (not listed, the id used) when it already had an id or its preparation
    // failed, and (no id used) when a hex lies farther off the map than a
    // saved game's events may; the creator then resets it and frees it.
    bool Start(uint32_t newKind, int32_t owner, HexPos first, HexPos second, int32_t trigger);
    // Records which hexes the event will change: the target must be on the
    // map and the start test pass, then the kind's own preparation.
    bool Prepare();
    // One tick: the loop sound, the late preparation, the kind's effect.
    virtual void Tick();
    // Due and its target within the audible area (margin 5).
    bool IsAudible() const;
    // The heal cancel: ends an earthquake, volcano or tar pit whose target
    // lies within 8 rows of the healed hex.
    void OnHexHealed(int32_t col, int32_t row);

    // One event of the saved block: the record and its object's id.
    bool Write(ByteWriter& file) const;
    // Reads the record; false on a short read or a field the block cannot
    // hold (unknown flag bits, more than 250 entries, id 0). The object id is
    // resolved; the loop sound is none, restarted by the next audible tick.
    bool Read(ByteReader& file);

    // The kinds' effects.
    void UpdateGroundMorph();
    void UpdateEarthquake();
    void UpdateVolcano();
    void UpdateVolcanoHole();

    bool IsFinished() const { return (flags & kEventFinished) != 0; }
    bool IsListed() const { return (flags & kEventListed) != 0; }
    bool IsPerpetual() const { return (flags & kEventPerpetual) != 0; }
    int32_t Owner() const { return int32_t((flags & kEventOwnerMask) >> kEventOwnerShift); }
    // Ticks since the trigger tick as an unsigned difference (huge before it).
    uint32_t Elapsed() const;

    // ---- the saved record, in file order ----
    uint32_t kind = 0;
    uint32_t id = 0;
    uint32_t triggerTick = 0;
    HexPos target;
    HexPos secondTarget;
    HexPos entries[kTimedEventEntries];
    int32_t amounts[kTimedEventEntries] = {};
    uint32_t entryCount = 0;
    uint32_t reserved = 0;
    int32_t loopSound = -1;
    uint32_t flags = 0;
    BaseObject* object = nullptr;

    // ---- list links ----
    TimedEvent* next = nullptr;
    TimedEvent* prev = nullptr;

private:
    void StartLoopSound();
    void StopLoopSound();
    void DestroyObject();
    bool PrepareLandBridge();
    bool PrepareEarthquake();
    bool PrepareVolcano();
    bool PreparePool();
    void VolcanoCoolingSweep(uint32_t e, int stage);
    bool VolcanoSmoke(int32_t lift);
    bool VolcanoRock(int32_t lift);
};

class TimedEventList {
public:
    TimedEventList() = default;
    // Frees the events still listed without releasing them.
    ~TimedEventList();
    TimedEventList(const TimedEventList&) = delete;
    TimedEventList& operator=(const TimedEventList&) = delete;

    // Links a started, unlisted event in id order; false otherwise.
    bool Insert(TimedEvent* event);
    // Unlinks a listed event; false otherwise.
    bool Remove(TimedEvent* event);
    // The event after `event`; the first with null.
    TimedEvent* Next(TimedEvent* event);
    uint32_t Count() const { return count; }
    TimedEvent* FindById(uint32_t eventId);
    uint32_t Recount();
    // Unlinks every event without releasing it.
    void Clear();
    // Unlinks and releases every event (objects destroyed, sounds stopped).
    void DeleteAll();
    // The world tick's phase: every event acts; finished ones are released.
    void Update();

    // The timed-event block of saved games: the count, the next event id and
    // each event. Load checks the whole block before it replaces the listed
    // events (every id its own, the next id above them all); a refused block
    // logs one line and changes nothing.
    bool Save(ByteWriter& file);
    bool Load(ByteReader& file);

    // The start test: whether an event of `kind` may act at the hexes, the
    // hex suiting the kind and clear of every acting event.
    bool CanActAt(uint32_t kind, const HexPos& first, const HexPos& second);
    static int32_t SpacingRadius(uint32_t kind);
    // A healed hex asks every listed event in list order.
    void OnHexHealed(int32_t col, int32_t row);

private:
    void RepairEnds();

    TimedEvent* first = nullptr;
    TimedEvent* last = nullptr;
    uint32_t count = 0;
};

// The program-wide next event id: 1 at start, never reset by a new game,
// replaced by a loaded saved game's.
uint32_t GetNextTimedEventId();
void SetNextTimedEventId(uint32_t value);

// The looped sound of an event kind (its ritual record's sound), -1 for none
// and for every kind outside 0..26.
int32_t TimedEventLoopSound(uint32_t kind);
