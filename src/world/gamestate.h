// The one game state of a running game: which slot this machine plays, the
// tick and the sub-step clock that spreads a tick over several frames, the
// mode (running, paused), the wind, the view bookmarks, per-player statistics
// and the owning pointers of the object lists, tribes, computer players,
// technology table, timed events, path finder and path cache.
//
// Belongs to the game thread; the window thread reads it only while the game
// thread waits on a synchronous frame request or while holding WorldLock.
#pragma once

#include <cstdint>
#include <memory>

class AiPlayer;
class BaseObject;
class ByteReader;
class ByteWriter;
class DeletedObjectList;
class DrawList;
class ObjectList;
class PathCache;
class PathFinder;
class PlayerObjectList;
class TechnologyTable;
class TimedEvent;
class TimedEventList;
class Tribe;
struct HexPos;
struct WorldPos;

constexpr int kPlayerSlots = 9;
constexpr int kBookmarkCount = 12;
constexpr int32_t kEmptyBookmark = -10000;
constexpr int kPhaseCount = 16;
constexpr uint32_t kSubStepsPerTick = 16;
constexpr int kGameBlockBytes = 764;   // the saved block of the "GAME" chunk
constexpr int kPlayerRecordBytes = 64;

// Game modes.
enum GameMode : uint8_t {
    kModeNone = 0,
    kModeWaitingForNetwork = 1,
    kModeLoaded = 2,
    kModeRunning = 3,
    kModePaused = 5,
};

// Kill and loss statistics of one player slot. Counter indexes: 0 own units
// lost, 1 own structures lost, 2 enemy units destroyed, 3 enemy structures
// destroyed.
struct PlayerRecord {
    int32_t counting = 0;     // 1: recent and period are counted too
    int32_t recent[4] = {};
    int32_t period[4] = {};
    int32_t total[4] = {};
    int32_t woodGathered = 0;
    int32_t stoneGathered = 0;
    int32_t manaGathered = 0;

    void ResetAll();
    void ResetPeriod();
    void ResetRecent();
    void AddStat(int32_t index, int32_t amount);
    int32_t GetTotal(int32_t index) const;
    int32_t GetPeriod(int32_t index) const;
    int32_t GetRecent(int32_t index) const;

    bool operator==(const PlayerRecord&) const = default;
};

struct ViewBookmark {
    int32_t x = kEmptyBookmark;
    int32_t y = kEmptyBookmark;
    bool operator==(const ViewBookmark&) const = default;
};

class Gamestate {
public:
    // An empty state (Reset), local player 1 and slot 1 human. Create builds
    // the world structures.
    Gamestate();
    // Tears everything down in the order the object lists require.
    ~Gamestate();
    Gamestate(const Gamestate&) = delete;
    Gamestate& operator=(const Gamestate&) = delete;

    // Clears every field to its empty value without freeing anything.
    void Reset();
    // Builds a fresh world state; draws exactly 27 values of GameRandom.
    void Create();

    // The latest tick a saved game may hold. Play adds times to the tick and
    // takes differences of ticks in signed 32 bits; from here on that still
    // holds for as many ticks again, which would take years of play.
    static constexpr uint32_t kLatestSavedTick = 1u << 30;

    // The "GAME" chunk: tag, the saved block, nine "TRIB" chunks and "TECH".
    // Read first runs Create; it refuses (false) a short chunk, a wrong tag or
    // a field out of its range, logging which, and the caller abandons the load.
    // Write refuses a world past kLatestSavedTick rather than write a file
    // that no load would take (the world checksum still covers it).
    bool Write(ByteWriter& out) const;
    bool Read(ByteReader& in);

    // The sub-step clock: returns the millisecond time it read.
    uint32_t AdvanceSubStep(bool catchUp, bool scrolling);
    // Milliseconds until the sub-step clock moves on (0: it is due now).
    uint32_t MsUntilNextSubStep() const;
    void UpdateWind(int32_t strength);
    void SetMode(uint8_t newMode, bool force);
    void TogglePause();
    uint8_t GetMode() const { return mode; }
    void ToggleTimings() { showTimings = showTimings ? 0 : 1; }
    void SetPlacementType(int32_t type) { placementType = type; }
    void UpdateFrameTimers(uint32_t frames);
    void ClearSpellTarget();
    void ScareObjectsNear(int32_t col, int32_t row, int32_t radius);

    // The object factory, the object block of saved games and the look-up by
    // id (object_factory.cpp). Each yields null (false) and frees what it
    // made on failure. CreateObject is the usual entry (NewObject, not
    // finished); FindObject finds objects still in the object list, also
    // those flagged deleted.
    BaseObject* CreateObject(int32_t type, int32_t owner, const WorldPos& position, bool createOnly);
    BaseObject* FindObject(int32_t id) const;
    BaseObject* NewObject(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, bool createOnly,
                          bool finished);
    BaseObject* AllocObject(int32_t type, int32_t owner, int32_t x, int32_t y, int32_t z, int32_t strength,
                            int32_t speed, int32_t smarts, int32_t spirit);
    bool WriteObjects(ByteWriter& file);
    bool ReadObjects(ByteReader& file);
    BaseObject* ReadObject(ByteReader& file);
    void ResolveLoadedObjects();

    // Effect spawners (effect_spawners.cpp): short-lived effect objects made
    // with no owner, credited to `player`, and started on their flight. All
    // draws come from GameRandom in a fixed order; a launch the object
    // refuses marks it deleted at once. Game thread, inside the simulation.
    void SpawnDroplets(int32_t player, int32_t kind, int32_t x, int32_t y, int32_t z, int32_t speed);
    void SpawnObjects(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t speed,
                      int32_t count, bool harmlessLanding);
    void SpawnObjectsScattered(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type,
                               BaseObject* source, int32_t horizontalSpeed, int32_t verticalSpeed, int32_t count);
    void SpawnPuff(BaseObject* object, bool poison);
    void SpawnBurst(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t speed,
                    int32_t count, int32_t impactKind);
    void SpawnShower(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t radius,
                     int32_t count, int32_t delay, int32_t impactKind);
    void SpawnDome(int32_t player, BaseObject* target, int32_t type, int32_t radius, int32_t impactKind);
    void SpawnRing(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type, int32_t radius,
                   int32_t impactKind);
    // Projectiles homing onto the ritual's targets within 20 hexes; the
    // number launched (count 0: 1 when any target exists, nothing launched).
    int32_t LaunchAtSpellTargets(int32_t player, int32_t col, int32_t row, int32_t level, int32_t type,
                                 int32_t count, int32_t ritual);
    // Smoke above `count` hexes of the spiral around the hex, as the
    // simulation's effects level allows (none at 1 or below, one at 2).
    void SpawnSmoke(int32_t col, int32_t row, int32_t level, int32_t count);

    // A started timed map event (timed_event.cpp): kind, the caster's slot,
    // its hexes and trigger tick (0 now, negative perpetual); null when its
    // start refused it, which released it.
    TimedEvent* NewTimedEvent(uint32_t kind, int32_t owner, HexPos first, HexPos second, int32_t trigger);
    // Casts ritual 1..26 for the caster's slot (ritual_casting.cpp): checks
    // the tribe may cast it now, performs it, charges mana and plays its
    // sound. 0 for a negative caster, otherwise 1 (also when nothing
    // happened). Game thread, at the command's turn.
    int32_t CastSpell(BaseObject* target, HexPos a, HexPos b, int32_t ritual, int32_t caster);

    // Victory (victory.cpp). CheckVictory may eliminate dead tribes, so only
    // the game loop calls it; the saved-game writer reads VictoryResultForSave.
    int32_t CheckVictory();
    int32_t VictoryResultForSave() const { return result; }
    bool TestNumberUnits();
    bool TestBirthUnits();
    bool TestTotalUnits();
    bool TestShamanAtTarget();
    bool TestShamanLost();
    bool TestAssassinated();
    bool HasForeignHeldObject();

    // Tribe of a slot 0..8, or null.
    Tribe* GetTribe(int32_t slot) const;
    PlayerObjectList* GetPlayerList(int32_t slot) const;
    PlayerRecord* GetPlayerRecord(int32_t slot);

    // ---- the saved block, in file order ----
    int32_t localPlayer = 0;
    uint8_t humanPlayer[kPlayerSlots] = {};
    uint32_t tick = 0;
    int32_t reserved20 = 0;
    int32_t framesThisTick = 0;
    uint32_t subStep = 0;
    uint32_t animStep = 0;
    uint32_t stillAnimStep = 0;
    uint8_t mode = kModeNone;
    uint8_t scrollingFrame = 0;
    int32_t windX = 0;
    int32_t windY = 0;
    int32_t windSpeed = 0;
    // Byte 56 of the block: whether the world began as a network game (see
    // BeganAsNetworkGame); the seven bytes after it are kept as a file holds them.
    uint8_t beganAsNetworkGame = 0;
    uint8_t reserved57[7] = {};
    ViewBookmark viewBookmarks[kBookmarkCount];
    int32_t lastBookmark = 0;
    int32_t victoryAltType = 0;
    int32_t placementType = 0;
    PlayerRecord players[kPlayerSlots];
    uint8_t alertActive = 0;
    int32_t statsReserved[2] = {};
    int32_t alertTick = 0;

    // ---- memory only ----
    std::unique_ptr<DrawList> drawList;
    std::unique_ptr<ObjectList> objectList;
    std::unique_ptr<DeletedObjectList> deletedList;
    std::unique_ptr<PlayerObjectList> playerLists[kPlayerSlots];
    std::unique_ptr<Tribe> tribes[kPlayerSlots];
    std::unique_ptr<AiPlayer> aiPlayers[kPlayerSlots];
    std::unique_ptr<TechnologyTable> technology;
    std::unique_ptr<TimedEventList> timedEvents;
    uint32_t subStepsDoneTime = 0;
    uint32_t tickStartTime = 0;
    uint32_t tickEndTime = 0;
    int32_t frameRate = 0;
    double averageFrameRate = 10.0;
    double frameRateSum = 0;
    uint32_t frameRateSamples = 0;
    int32_t turnLead = 0;
    int32_t phasePercent[kPhaseCount] = {};
    int32_t phaseTime[kPhaseCount] = {};
    uint32_t lastMeasureTime = 0;
    int32_t rerenderCount = 0;
    uint8_t selectionCycle = 0;
    int32_t pauseDepth = 0;
    uint8_t showTimings = 0;
    std::unique_ptr<PathFinder> pathFinder;
    std::unique_ptr<PathCache> pathCache;
    int32_t pendingSpell = 0;
    int32_t spellTargetCol = -1;
    int32_t spellTargetRow = -1;
    uint8_t victoryLatched = 1;
    uint8_t forcedResult = 0;
    int32_t result = 0;
    uint8_t endHandled = 0;
    // Set by the network start while the world is played as a network game;
    // cleared when it is held or played on alone. What lasts past that, into
    // a save, is BeganAsNetworkGame.
    uint8_t startedAsNetworkGame = 0;
    // The world began as a network game, on every machine of it alike, and
    // a saved game keeps it (older saves hold 0 in that reserved byte): its
    // tribes were chosen and seated by the players, so a start on one
    // machine cannot set it up again as it began.
    bool BeganAsNetworkGame() const { return beganAsNetworkGame == 1; }
    void MarkBeganAsNetworkGame() { beganAsNetworkGame = 1; }
    uint8_t loadScreenRequest = 0;
    uint8_t mapRevealed = 0;

private:
    void WriteBlock(ByteWriter& out) const;
    void DestroyWorld();
};

// The one game state of the program, or null when no map exists. The hex map
// sets it when it creates a state and clears it when it destroys one.
Gamestate* GetGamestate();
void SetGamestate(Gamestate* state);

// Whether the object may be offered by ritual 5 (not offered before, and
// without spirit, a wreck or a player's own).
bool CanBeRitual5Target(BaseObject& object);
// Whether the object may be the target of ritual 11 (owned, not held by a
// spell, a tribe member, animal or structure).
bool CanBeRitual11Target(BaseObject& object);

// Lets the hex map create, build and destroy the game state that lives with
// it, and read the game tick. Called once at start-up (and by tests).
void InstallGamestateMapHooks();
