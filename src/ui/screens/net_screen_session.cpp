/*
 * Gives the network screens one way to the network session and its list server, whether or not a
 * session exists. Each NetScreenSession method looks up TheNetSession afresh and passes the
 * request on; without one it does nothing or gives a neutral answer, and the methods that return
 * references hand out spare objects. Calls that build a list-server packet check that the client
 * has started, take a packet from it, write any fields from byte 8 on and queue it. The free
 * functions convert settings and file names, and GetNetScreenSession picks the object the screens
 * talk to.
 */
#include "ui/screens/net_screen_session.h"

#include "files/game_info.h"
#include "net/connection_kind_id.h"
#include "net/list_server_client.h"
#include "net/net_session.h"
#include "platform/clock.h"
#include "platform/data_path.h"
#include "ui/screens/screen_services.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

NetScreenSession g_baseSession;
NetScreenSession* g_session = nullptr;

// What the screens edit when no session exists (they refuse to open then,
// but a stray call must still find something).
NetGameSettings g_spareSettings;
SessionSlotTable g_spareSlots;

void PutText(std::vector<uint8_t>& data, size_t at, size_t field, const std::string& text)
{
    // No terminator is written and at least one byte of the field is left alone, so what follows
    // the text is whatever the packet already held. The caller must have checked that the whole
    // field fits in data, and field must be at least 1 or the subtraction wraps.
    const size_t n = std::min(text.size(), field - 1);
    std::memcpy(data.data() + at, text.data(), n);
}

}  // namespace

uint8_t ComposeUserFlags(const NetGameSettings& settings, bool revealMap)
{
    // The settings keep Cromagnon, Neanderthal, Saurian, Sky, Earth, Death.
    static constexpr uint8_t kBits[6] = {USER_CROMAGNON, USER_NEANDERTHAL, USER_SAURIAN,
                                         USER_SKY,       USER_EARTH,       USER_DEATH};
    // Entry i of allowed sets the flag at place i of the table, so the two orders must match. With
    // only entries 0 and 3 allowed and no reveal, the result is USER_CROMAGNON | USER_SKY.
    uint8_t flags = revealMap ? USER_REVEAL_MAP : 0;
    for (size_t i = 0; i < 6; ++i)
        if (settings.allowed[i]) flags |= kBits[i];
    return flags;
}

uint32_t OpenSlotMaskOf(const NetGameSettings& settings)
{
    // Bit i stands for slot i: with only slots 0 and 2 open the mask is 1 | 4 = 5.
    uint32_t mask = 0;
    for (size_t i = 0; i < settings.slotOpen.size(); ++i)
        if (settings.slotOpen[i]) mask |= 1u << i;
    return mask;
}

uint8_t ClampMaxPlayers(int64_t value, int64_t scenarioLimit)
{
    // A scenario limit outside 2 to 8 is replaced by 8, which also keeps the upper bound from
    // falling below the lower one, as std::clamp requires. A value of 6 with limit 4 gives 4, 1
    // gives 2, and 12 with limit 0 gives 8.
    const int64_t limit = scenarioLimit >= 2 && scenarioLimit <= 8 ? scenarioLimit : 8;
    return uint8_t(std::clamp<int64_t>(value, 2, limit));
}

uint32_t PackMapCode(const std::string& fileName)
{
    // Packs the four characters at places 5 to 8, the first one highest; places past the end of
    // the name count as 0. For mplay2abc.scn they are 32, 61, 62 and 63 in hex, so the code is
    // 0x32616263.
    uint32_t code = 0;
    for (size_t i = 5; i < 9; ++i) {
        const uint8_t c = i < fileName.size() ? static_cast<uint8_t>(fileName[i]) : 0;
        code = (code << 8) | c;
    }
    return code;
}

std::optional<std::string> MapCodeFileName(uint32_t code)
{
    std::string name = "mplay";
    // Takes the bytes from the highest down, the order in which PackMapCode put them in, so
    // 0x32616263 becomes mplay2abc.scn again. Only names with exactly four characters between
    // "mplay" and ".scn" can make the round trip.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned char c = static_cast<unsigned char>(code >> shift);
        // Only printable ASCII without separators, colon, dot or wildcards passes, so the result
        // is a bare file name that cannot lead into another folder.
        if (c < 0x20 || c > 0x7E || std::strchr("\\/:.*?", c)) return std::nullopt;
        name += char(c);
    }
    return name + ".scn";
}

bool NetScreenSession::Exists()
{
    return TheNetSession() != nullptr;
}

NetGameSettings& NetScreenSession::Settings()
{
    NetSession* s = TheNetSession();
    // The spare is a single object kept for the whole run: what is written to it without a session
    // is still there on the next call, but nothing here copies it into a session made later.
    return s ? s->settings() : g_spareSettings;
}

SessionSlotTable& NetScreenSession::Slots()
{
    NetSession* s = TheNetSession();
    return s ? s->slotTable() : g_spareSlots;
}

bool NetScreenSession::Hosting()
{
    const NetSession* s = TheNetSession();
    return s && s->hosting();
}

void NetScreenSession::SetHosting(bool hosting)
{
    if (NetSession* s = TheNetSession()) s->SetHosting(hosting);
}

int32_t NetScreenSession::ConnectionKind()
{
    const NetSession* s = TheNetSession();
    return s ? s->connectionKind() : ToUnderlying(ConnectionKindId::None);
}

void NetScreenSession::SetConnectionKind(int32_t kind)
{
    if (NetSession* s = TheNetSession()) s->SetConnectionKind(kind);
}

uint32_t NetScreenSession::MapCode()
{
    const NetSession* s = TheNetSession();
    return s ? s->mapCode() : 0;
}

void NetScreenSession::SetMapCode(uint32_t code)
{
    if (NetSession* s = TheNetSession()) s->SetMapCode(code);
}

void NetScreenSession::Reset()
{
    if (NetSession* s = TheNetSession()) s->Reset(false);
}

bool NetScreenSession::Initialize()
{
    NetSession* s = TheNetSession();
    return s && s->Initialize();
}

bool NetScreenSession::InitializeConnection(int kind)
{
    NetSession* s = TheNetSession();
    return s && s->InitializeConnection(kind);
}

void NetScreenSession::LoadNetworkSettings()
{
    if (NetSession* s = TheNetSession()) s->LoadNetworkSettings(false);
}

void NetScreenSession::SaveNetworkSettings()
{
    if (NetSession* s = TheNetSession()) s->SaveNetworkSettings(false);
}

bool NetScreenSession::SetLanAddress()
{
    NetSession* s = TheNetSession();
    return s && s->SetLanAddress();
}

bool NetScreenSession::SetTcpIpAddress(const std::string& address)
{
    NetSession* s = TheNetSession();
    return s && s->SetTcpIpAddress(address.c_str());
}

bool NetScreenSession::SetSerialAddress()
{
    NetSession* s = TheNetSession();
    if (!s) return false;
    // The five saved values are passed on in stored order, so the array must keep the order of
    // SetSerialAddress's parameters.
    const std::array<int32_t, 5>& v = s->settings().serial;
    return s->SetSerialAddress(v[0], v[1], v[2], v[3], v[4]);
}

bool NetScreenSession::SetModemAddress(const std::string& number)
{
    NetSession* s = TheNetSession();
    return s && s->SetModemAddress(number.c_str());
}

bool NetScreenSession::LaunchServerProcess(int kind)
{
    NetSession* s = TheNetSession();
    return s && s->LaunchServerProcess(kind);
}

bool NetScreenSession::EnumerateSessions(int kind)
{
    NetSession* s = TheNetSession();
    return s && s->EnumerateSessions(kind, false);
}

bool NetScreenSession::JoinFoundSession()
{
    NetSession* s = TheNetSession();
    if (!s || s->sessionList().empty()) return false;
    // The last entry is joined. It is copied first, so the pointer given to JoinSession stays good
    // whatever the call does to the list.
    const platform::SessionDesc found = s->sessionList().back();
    return s->JoinSession(&found);
}

bool NetScreenSession::CreateLocalPlayer(const std::string& name, int32_t race, int32_t religion, int32_t colour)
{
    NetSession* s = TheNetSession();
    return s && s->CreateLocalPlayer(name, race, religion, colour);
}

void NetScreenSession::Disconnect()
{
    if (NetSession* s = TheNetSession()) s->Disconnect(false);
}

void NetScreenSession::ResetKeepingSlots()
{
    if (NetSession* s = TheNetSession()) s->Reset(true);
}

void NetScreenSession::DisconnectKeepingSlots()
{
    if (NetSession* s = TheNetSession()) s->Disconnect(true);
}

bool NetScreenSession::FindAndJoinSession(int kind)
{
    NetSession* s = TheNetSession();
    return s && s->FindAndJoinSession(kind);
}

std::vector<platform::SessionDesc> NetScreenSession::FoundSessions()
{
    NetSession* s = TheNetSession();
    return s ? s->sessionList() : std::vector<platform::SessionDesc>{};
}

bool NetScreenSession::JoinListedSession(const platform::SessionDesc& session)
{
    NetSession* s = TheNetSession();
    return s && s->JoinListedSession(&session);
}

int32_t NetScreenSession::LastError()
{
    NetSession* s = TheNetSession();
    return s ? s->lastNetworkError() : -1;
}

void NetScreenSession::UpdateSessionData()
{
    if (NetSession* s = TheNetSession()) s->UpdateSessionData();
}

void NetScreenSession::RequestSlot(int slot, int32_t race, int32_t religion)
{
    if (NetSession* s = TheNetSession()) s->RequestSlot(slot, race, religion);
}

void NetScreenSession::SendSlotText(const std::string& text)
{
    if (NetSession* s = TheNetSession()) s->SendSlotText(text.c_str());
}

void NetScreenSession::RemoveSlotPlayer(int slot)
{
    if (NetSession* s = TheNetSession()) s->RemoveSlotPlayer(slot);
}

bool NetScreenSession::SendStartRequest()
{
    NetSession* s = TheNetSession();
    return s && s->SendStartRequest(0);
}

void NetScreenSession::SendLobbyStageStart()
{
    if (NetSession* s = TheNetSession()) s->SendLobbyStageStart();
}

void NetScreenSession::SendLobbyStart()
{
    if (NetSession* s = TheNetSession()) s->SendLobbyStart();
}

bool NetScreenSession::ListServerRunning()
{
    NetSession* s = TheNetSession();
    return s && s->listServer().Started();
}

void NetScreenSession::StartListServer(bool ownAddressOnly)
{
    if (NetSession* s = TheNetSession()) s->listServer().Start(ownAddressOnly, platform::TimeMs());
}

std::array<uint8_t, 4> NetScreenSession::OwnAddress()
{
    // Starts as four zero bytes, which is the answer without a session.
    std::array<uint8_t, 4> out{};
    if (NetSession* s = TheNetSession()) std::memcpy(out.data(), s->listServer().OwnAddress().address, 4);
    return out;
}

bool NetScreenSession::CurrentServer(std::string& name)
{
    NetSession* s = TheNetSession();
    if (!s) return false;
    listserver::ServerListing& servers = s->listServer().Servers();
    // A negative selectedKey means no server is chosen and must not reach the unsigned lookup,
    // where -1 would turn into 4294967295. On failure the caller's name is left untouched.
    const listserver::ServerEntry* entry =
        servers.selectedKey >= 0 ? servers.FindServer(uint32_t(servers.selectedKey)) : nullptr;
    if (!entry) return false;
    // The length is bounded by the field's size, so a name that fills the field without a
    // terminator is not read past its end.
    name.assign(entry->name, strnlen(entry->name, sizeof entry->name));
    return true;
}

bool NetScreenSession::RegisterGame(const SessionSlotTable& table)
{
    NetSession* s = TheNetSession();
    if (!s || !s->listServer().Started()) return false;
    listserver::Packet* p = s->listServer().NewServerMessage(listserver::kRegisterGame);
    // The highest byte written below is 60, so this one test covers all the fields.
    if (!p || p->data.size() < 64) return false;
    // The name takes bytes 8 to 39 and the scenario 40 to 55, which PutText cuts to 31 and 15
    // characters. The numbers after them get one byte each, so only the low 8 bits of the options
    // and the slot mask are sent.
    PutText(p->data, 8, 32, table.gameName);
    PutText(p->data, 40, 16, table.scenario);
    p->data[56] = uint8_t(table.maxClients);
    p->data[57] = 1;
    p->data[58] = uint8_t(table.options);
    p->data[59] = table.effectsLevel;
    p->data[60] = uint8_t(table.openMask);
    s->listServer().QueueMessage(p);
    return true;
}

void NetScreenSession::SendKeepAlive()
{
    NetSession* s = TheNetSession();
    if (s && s->listServer().Started()) s->listServer().SendKeepAlive(platform::TimeMs());
}

bool NetScreenSession::ListChanged()
{
    NetSession* s = TheNetSession();
    // Reading the flag does not clear it; a screen that has taken in the change must call
    // ClearListChanged, or it will see the same change again.
    return s && s->listServer().listsUpdated;
}

listserver::ServerListing& NetScreenSession::Servers()
{
    static listserver::ServerListing spare;
    NetSession* s = TheNetSession();
    return s ? s->listServer().Servers() : spare;
}

listserver::GameListing& NetScreenSession::Games()
{
    static listserver::GameListing spare;
    NetSession* s = TheNetSession();
    return s ? s->listServer().Games() : spare;
}

void NetScreenSession::ClearListChanged()
{
    if (NetSession* s = TheNetSession()) s->listServer().listsUpdated = false;
}

bool NetScreenSession::RequestFromMetaserver(uint32_t type)
{
    NetSession* s = TheNetSession();
    if (!s || !s->listServer().Started()) return false;
    listserver::Packet* packet = s->listServer().NewMetaserverMessage(type);
    s->listServer().QueueMessage(packet);
    return packet != nullptr;
}

bool NetScreenSession::RequestFromServer(uint32_t type, int32_t key)
{
    NetSession* s = TheNetSession();
    if (!s || !s->listServer().Started()) return false;
    listserver::Packet* packet = s->listServer().NewServerMessage(type);
    if (!packet) return false;
    // A negative key means the request carries none, and a packet under 12 bytes is queued without
    // the key as well. The key goes in lowest byte first: 300 is 0x12C and fills bytes 8 to 11
    // with 2C 01 00 00.
    if (key >= 0 && packet->data.size() >= 12) {
        for (int i = 0; i < 4; ++i) packet->data[size_t(8 + i)] = uint8_t(uint32_t(key) >> (8 * i));
    }
    s->listServer().QueueMessage(packet);
    return true;
}

void NetScreenSession::CancelRequests(uint32_t type)
{
    if (NetSession* s = TheNetSession()) s->listServer().Discard(type);
}

void NetScreenSession::QueueGameStarted()
{
    NetSession* s = TheNetSession();
    if (!s || !s->hosting() || !s->listServer().Started()) return;
    listserver::ListServerClient& client = s->listServer();
    // A host whose game has no key in the list has nothing to report on, so no packet is made.
    if (client.Games().currentKey < 0) return;
    listserver::Packet* p = client.NewServerMessage(listserver::kGameStatus);
    if (!p || p->data.size() < 13) return;
    const uint32_t key = uint32_t(client.Games().currentKey);
    // The key has the same place and byte order as in RequestFromServer; byte 12 comes right after
    // it, hence the minimum of 13 bytes.
    for (size_t k = 0; k < 4; ++k) p->data[8 + k] = uint8_t(key >> (8 * k));
    p->data[12] = 128;
    client.QueueMessage(p);
}

NetScreenSession& GetNetScreenSession()
{
    return g_session ? *g_session : g_baseSession;
}

void SetNetScreenSession(NetScreenSession* session)
{
    // Only the pointer is kept, so the object must outlive its use by the screens; null brings the
    // base session back.
    g_session = session;
}

std::string NetScenarioPath(const std::string& fileName)
{
    // Nothing is put between the program folder and "Scenario", so the folder text has to end in
    // its own separator.
    return GetScreenServices().ProgramFolder() + "Scenario\\" + fileName;
}

std::string NetScenarioDisplayName(const std::string& fileName)
{
    const std::string path = NetScenarioPath(fileName);
    // The path is built with a backslash, so it goes through the platform's path lookup before the
    // file is read for its name.
    const std::filesystem::path real = platform::ResolvePathForRead(".", path);
    std::string name;
    GetMultiplayerScenarioName(fileName, real, name, 260);
    return name;
}
