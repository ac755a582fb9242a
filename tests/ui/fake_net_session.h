// A network session for the set-up screens that records every request, with
// settings and a slot table of its own and answers the test chooses.
#pragma once

#include "net/connection_kind_id.h"
#include "ui/screens/net_screen_session.h"

#include <functional>
#include <string>
#include <vector>

// Answers the set-up screens in place of a real network session, registering itself on
// construction and setting the registration to null on destruction, so it must outlive the screens
// that use it. Many requests add a line to one shared log through Note and then answer from public
// flags that the test sets beforehand. TakeCalls returns that log in order and empties it.
// Settings, slots and the two listings are handed out by reference, so a screen and the test work
// on the same objects.
class FakeNetSession : public NetScreenSession {
public:
    FakeNetSession() { SetNetScreenSession(this); }
    ~FakeNetSession() override { SetNetScreenSession(nullptr); }

    bool Exists() override { return exists; }
    NetGameSettings& Settings() override { return settings; }
    SessionSlotTable& Slots() override { return slots; }
    bool Hosting() override { return hosting; }
    void SetHosting(bool on) override { hosting = on; }
    int32_t ConnectionKind() override { return kind; }
    void SetConnectionKind(int32_t k) override { kind = k; }
    uint32_t MapCode() override { return mapCode; }
    void SetMapCode(uint32_t code) override { mapCode = code; }

    // Clears only the hosting flag; slots, settings and the connection kind stay as they were. The
    // log line differs from that of ResetKeepingSlots, so a test can tell which one was asked for.
    void Reset() override
    {
        Note("reset");
        hosting = false;
    }
    // The comma operator logs first and then yields the flag, so a request that fails still
    // appears in the log. Several methods below use the same form.
    bool Initialize() override { return Note("initialize"), initializes; }
    // Only TCP/IP can succeed, and nothing is logged.
    bool InitializeConnection(int k) override { return k == ConnectionKindId::TcpIp && tcpIp; }
    void LoadNetworkSettings() override
    {
        Note("load settings");
        // Overwrites whatever a screen has changed in the settings. SaveNetworkSettings does not
        // copy back into saved, so a load after a save still brings the values the test put there.
        settings = saved;
    }
    void SaveNetworkSettings() override { Note("save settings"); }
    bool SetLanAddress() override { return Note("lan address"), addressWorks; }
    bool SetTcpIpAddress(const std::string& a) override { return Note("address " + a), addressWorks; }
    // Serial and modem addresses fail whatever the flags say, while the LAN and TCP/IP ones follow
    // addressWorks.
    bool SetSerialAddress() override { return Note("serial address"), false; }
    bool SetModemAddress(const std::string&) override { return Note("modem address"), false; }
    bool LaunchServerProcess(int k) override { return Note("launch " + std::to_string(k)), launchWorks; }
    bool EnumerateSessions(int k) override { return Note("enumerate " + std::to_string(k)), enumerateWorks; }
    bool JoinFoundSession() override { return Note("join"), joinWorks; }
    bool CreateLocalPlayer(const std::string& name, int32_t race, int32_t religion, int32_t colour) override
    {
        Note("player " + name + " " + std::to_string(race) + " " + std::to_string(religion) + " " +
             std::to_string(colour));
        return playerWorks;
    }
    void Disconnect() override { Note("disconnect"); }
    void ResetKeepingSlots() override
    {
        Note("reset keeping slots");
        hosting = false;
    }
    void DisconnectKeepingSlots() override { Note("disconnect keeping slots"); }
    bool FindAndJoinSession(int k) override
    {
        Note("find " + std::to_string(k));
        // Stored before the outcome is known, so ConnectionKind reports the kind tried even after
        // a failed search.
        kind = k;
        // A LAN search succeeds when found holds at least one session; the other kinds follow
        // joinWorks.
        if (k == ConnectionKindId::Lan) return !found.empty();
        return joinWorks;
    }
    std::vector<platform::SessionDesc> FoundSessions() override { return found; }
    bool JoinListedSession(const platform::SessionDesc& session) override
    {
        // The name is logged before the list can be cleared, since the session passed in may be an
        // element of that list.
        Note("join " + session.name);
        // A failed join empties the session's list, as the real one does.
        if (!joinWorks) found.clear();
        return joinWorks;
    }
    int32_t LastError() override { return lastError; }
    void UpdateSessionData() override
    {
        // Counted and not logged, so repeated fetches leave the text from TakeCalls unchanged.
        ++sessionDataUpdates;
        if (onSessionData) onSessionData(*this);
    }
    // Only logs: slot 2, race 1, religion 0 gives "slot 2 1 0". The slot table is not changed, so
    // a test that needs the new choice there must write it itself.
    void RequestSlot(int slot, int32_t race, int32_t religion) override
    {
        Note("slot " + std::to_string(slot) + " " + std::to_string(race) + " " + std::to_string(religion));
    }
    void SendSlotText(const std::string& text) override { Note("text " + text); }
    void RemoveSlotPlayer(int slot) override { Note("remove " + std::to_string(slot)); }
    bool SendStartRequest() override { return Note("start"), true; }
    void SendLobbyStageStart() override { Note("stage start"); }
    void SendLobbyStart() override { Note("lobby start"); }
    bool ListServerRunning() override { return listRunning; }
    void StartListServer(bool ownAddressOnly) override
    {
        Note(ownAddressOnly ? "list address" : "list start");
        // Asking for the address alone leaves the list server marked as not running, even if it
        // ran before; both modes fill in the address.
        listRunning = !ownAddressOnly;
        address = {10, 0, 0, 5};
    }
    std::array<uint8_t, 4> OwnAddress() override { return address; }
    bool CurrentServer(std::string& name) override
    {
        // Written even when the answer is false, in which case the caller's name becomes empty.
        name = server;
        return !server.empty();
    }
    bool RegisterGame(const SessionSlotTable& table) override
    {
        Note("register " + table.gameName);
        return registerWorks;
    }
    void SendKeepAlive() override { ++keepAlives; }
    bool ListChanged() override { return listChanged; }
    void QueueGameStarted() override { Note("game closed"); }
    listserver::ServerListing& Servers() override { return servers; }
    listserver::GameListing& Games() override { return games; }
    void ClearListChanged() override { listChanged = false; }
    bool RequestFromMetaserver(uint32_t type) override
    {
        Note("ask metaserver " + std::to_string(type));
        // The request is already logged here, so a refused one still shows in TakeCalls.
        if (!listRunning) return false;
        if (type == listserver::kServerListRequest) servers.state = listserver::kRequested;
        return true;
    }
    void CancelRequests(uint32_t type) override { Note("cancel " + std::to_string(type)); }
    bool RequestFromServer(uint32_t type, int32_t key) override
    {
        // A negative key is left out: type 4 with key 7 gives "ask server 4 7", with key -1 "ask
        // server 4".
        Note("ask server " + std::to_string(type) + (key >= 0 ? " " + std::to_string(key) : ""));
        // The sign test must come first, because -1 cast to unsigned would become 4294967295 and
        // be looked up as a key. The selected key must also belong to a listed server.
        const bool chosen = servers.selectedKey >= 0 && servers.FindServer(uint32_t(servers.selectedKey));
        if (!listRunning || !chosen) return false;
        if (type == listserver::kGameListRequest) games.state = listserver::kRequested;
        return true;
    }

    // The requests in order, joined by ", ".
    std::string TakeCalls()
    {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : ", ") + c;
        // Emptying the log means the next call returns only what came after this one, so a test
        // can call it just before an action to drop earlier requests.
        calls.clear();
        return out;
    }

    bool exists = true;
    NetGameSettings settings;
    NetGameSettings saved;  // what LoadNetworkSettings reads
    SessionSlotTable slots;
    bool hosting = false;
    int32_t kind = IdIndex(ConnectionKindId::None);
    uint32_t mapCode = 0;
    // By default the steps succeed but the list server is not running; a test turns off one flag
    // to see how a screen handles that failure.
    bool initializes = true, tcpIp = true, addressWorks = true, launchWorks = true, enumerateWorks = true,
         joinWorks = true, playerWorks = true, registerWorks = true, listRunning = false;
    std::array<uint8_t, 4> address{};
    std::string server;
    int sessionDataUpdates = 0;
    // What a fetch of the session data brings (other players' choices).
    std::function<void(FakeNetSession&)> onSessionData;
    int keepAlives = 0;
    std::vector<std::string> calls;
    std::vector<platform::SessionDesc> found;  // what a search finds
    listserver::ServerListing servers;
    listserver::GameListing games;
    bool listChanged = false;
    int32_t lastError = -1;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};
