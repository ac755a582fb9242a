// What the multiplayer set-up screens ask of the network session and its
// list-server client, and the rules they share: the session data's user
// flags and open-slot mask, the clamped maximum of players, the map code
// that names a multiplayer scenario and the file name a code gives back.
// The base class answers from the process's session (TheNetSession); tests
// install a recording fake with settings and a slot table of its own.
#pragma once

#include "net/net_game_settings.h"
#include "net/list_server_client.h"
#include "net/session_slots.h"
#include "platform/session_transport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// User flags of the session data: one bit per allowed tribe and religion,
// and the reveal-map option.
enum SessionUserFlag : uint8_t {
    USER_CROMAGNON = 1,
    USER_NEANDERTHAL = 2,
    USER_SAURIAN = 4,
    USER_EARTH = 8,
    USER_SKY = 16,
    USER_DEATH = 32,
    USER_REVEAL_MAP = 128,
};

// The user flags of the allowed tribes and religions of `settings`, with the
// reveal-map bit when `revealMap`.
uint8_t ComposeUserFlags(const NetGameSettings& settings, bool revealMap);
// Bit i set for each set open-slot flag i (i = 0..7).
uint32_t OpenSlotMaskOf(const NetGameSettings& settings);
// A maximum of players kept inside 2..8 and, when the scenario gives one,
// inside its player limit (a limit outside 2..8 counts as 8).
uint8_t ClampMaxPlayers(int64_t value, int64_t scenarioLimit);
// The four characters after "mplay" in `fileName`, the first in the highest
// byte, each as an unsigned byte (missing characters are 0).
uint32_t PackMapCode(const std::string& fileName);
// The scenario file name a map code names ("mplay" + four characters +
// ".scn"); nothing when a character is not printable or is one of
// \ / : . * ? (a map that no file here can be).
std::optional<std::string> MapCodeFileName(uint32_t code);

class NetScreenSession {
public:
    virtual ~NetScreenSession() = default;

    // Whether a network session exists at all.
    virtual bool Exists();
    // The network settings and the slot table (a spare pair without a session).
    virtual NetGameSettings& Settings();
    virtual SessionSlotTable& Slots();
    virtual bool Hosting();
    virtual void SetHosting(bool hosting);
    virtual int32_t ConnectionKind();
    virtual void SetConnectionKind(int32_t kind);
    virtual uint32_t MapCode();
    virtual void SetMapCode(uint32_t code);

    // ---- connections ----
    // Resets the session, its slots not kept.
    virtual void Reset();
    virtual bool Initialize();
    virtual bool InitializeConnection(int kind);
    virtual void LoadNetworkSettings();
    virtual void SaveNetworkSettings();
    virtual bool SetLanAddress();
    virtual bool SetTcpIpAddress(const std::string& address);
    virtual bool SetSerialAddress();
    virtual bool SetModemAddress(const std::string& number);
    virtual bool LaunchServerProcess(int kind);
    virtual bool EnumerateSessions(int kind);
    // Joins the last session the enumeration found.
    virtual bool JoinFoundSession();
    virtual bool CreateLocalPlayer(const std::string& name, int32_t race, int32_t religion, int32_t colour);
    virtual void Disconnect();

    // ---- finding a game ----
    // Reset and disconnect that keep the slot table (and with it the last
    // error, so a version refusal can still be told).
    virtual void ResetKeepingSlots();
    virtual void DisconnectKeepingSlots();
    // Searches for sessions of `kind` and joins the first; a LAN search (4)
    // only searches. True when joined, or for 4 when any session was found.
    virtual bool FindAndJoinSession(int kind);
    // Copies of the sessions the last search found, in the order found.
    virtual std::vector<platform::SessionDesc> FoundSessions();
    virtual bool JoinListedSession(const platform::SessionDesc& session);
    // The session's last network error: 5 when the session found runs
    // another version.
    virtual int32_t LastError();

    // ---- the slot table ----
    virtual void UpdateSessionData();
    virtual void RequestSlot(int slot, int32_t race, int32_t religion);
    virtual void SendSlotText(const std::string& text);
    virtual void RemoveSlotPlayer(int slot);
    virtual bool SendStartRequest();
    virtual void SendLobbyStageStart();
    virtual void SendLobbyStart();

    // ---- the list-server client ----
    virtual bool ListServerRunning();
    virtual void StartListServer(bool ownAddressOnly);
    virtual std::array<uint8_t, 4> OwnAddress();
    // Whether a current list server is chosen; its name goes to `name`.
    virtual bool CurrentServer(std::string& name);
    // Queues the registration of the game `table` describes with the
    // current list server; false when none can be made.
    virtual bool RegisterGame(const SessionSlotTable& table);
    virtual void SendKeepAlive();
    virtual bool ListChanged();
    // The listings the client keeps (spares without a session).
    virtual listserver::ServerListing& Servers();
    virtual listserver::GameListing& Games();
    virtual void ClearListChanged();
    // Builds and queues a request of `type` to the metaserver; false (nothing
    // sent) while the client is not started.
    virtual bool RequestFromMetaserver(uint32_t type);
    // Builds and queues a request of `type` to the chosen list server, with
    // `key` in its third word when not negative; false (nothing sent) while
    // the client is not started or no server is chosen.
    virtual bool RequestFromServer(uint32_t type, int32_t key = -1);
    // Drops every pending request of `type`.
    virtual void CancelRequests(uint32_t type);
    // Queues "game closed" (status 128) for the game this machine listed,
    // when the client runs and a game is listed.
    virtual void QueueGameStarted();

    // ---- what the screens keep between them ----
    // The panel type of the network screen open last (-1 none); a message
    // box sets it so that closing one closes them all.
    int32_t currentScreen = -1;
    // 0 for an Internet game, 1 for a direct one.
    uint8_t directConnection = 0;
    // The address typed on the direct connection screen; empty for none.
    std::string addressText;
};

NetScreenSession& GetNetScreenSession();
// Null returns to the base (the process's session).
void SetNetScreenSession(NetScreenSession* session);

// The game path of scenario `fileName` in the scenario folder.
std::string NetScenarioPath(const std::string& fileName);
// Its display name: its "MULTIPLAYER" entry in "objectives.ini", else the
// title inside the file ("" when neither gives one).
std::string NetScenarioDisplayName(const std::string& fileName);
