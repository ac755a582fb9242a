// The network side of the session: connection kinds and their addresses,
// finding, joining and hosting sessions with the version check, the players
// and the slot table, the receive loop with its system messages, leaving a
// game, and the server's handling of what clients send.
#include "net/net_session.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/log.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "net/connection_kind_id.h"
#include "net/list_server_client.h"
#include "net/turn_clock.h"
#include "platform/clock.h"

namespace {

// Identifies the game's sessions to enumeration; shared by every build.
constexpr platform::SessionGuid kApplicationGuid = {0x3e, 0x9a, 0x51, 0x0c, 0x7d, 0x24, 0x4b, 0x8e,
                                                    0xa6, 0x13, 0x52, 0xf1, 0x0b, 0x6c, 0xd9, 0x47};
constexpr int kLobbiedAttempts = 36;
constexpr size_t kTribeNameMax = 29;
// The most a lag report counts for: beyond it the turn interval is long at
// its longest anyway, and a bigger figure would only hold it there.
constexpr int32_t kMostLagCounted = 40;

std::string Text(int32_t id)
{
    const char* t = GetText(id);
    return t ? t : "";
}

// Text `id` with its one "%s" replaced by `name`; when the text holds any
// other conversion, or none, the name alone stands for it.
std::string FormatTextWithName(int32_t id, const std::string& name)
{
    const std::string format = Text(id);
    const size_t at = format.find('%');
    if (at == std::string::npos || format.compare(at, 2, "%s") != 0 || format.find('%', at + 1) != std::string::npos)
        return name;
    return format.substr(0, at) + name + format.substr(at + 2);
}

bool AddressText(const std::vector<uint8_t>& address, std::string& text)
{
    int kind = 0;
    return ReadSessionAddress(address, kind, text);
}

}  // namespace

// ---- connections and discovery ----

const platform::SessionGuid& NetSession::ApplicationGuid() { return kApplicationGuid; }

bool NetSession::CreateTransport()
{
    platform::SessionTransportOptions options = transportOptions_;
    if (!options.log) options.log = [](const std::string& line) { DebugPrint(line.c_str()); };
    transport_ = std::make_unique<platform::SessionTransport>(options);
    return transport_ != nullptr;
}

void NetSession::Close()
{
    if (!transport_) return;
    if (ownPlayer_ != kNoPlayer) transport_->DestroyPlayer(ownPlayer_);
    if (server_ && playersGroup_ != kNoPlayer) transport_->DestroyGroup(playersGroup_);
    transport_->Close();
    transport_.reset();
}

bool NetSession::Initialize()
{
    Close();
    for (auto& a : addresses_) a.clear();
    checked_.fill(false);
    if (!CreateTransport()) return false;
    // The TCP/IP provider's own address: no host, so enumeration broadcasts.
    addresses_[IdIndex(ConnectionKindId::TcpIp)] = MakeSessionAddress(IdIndex(ConnectionKindId::TcpIp), "");
    Close();
    InitializeConnection(IdIndex(ConnectionKindId::Internet));
    InitializeConnection(IdIndex(ConnectionKindId::TcpIp));
    InitializeConnection(IdIndex(ConnectionKindId::Lan));
    return true;
}

bool NetSession::InitializeConnection(int kind)
{
    if (!IsConnectionKind(kind) || addresses_[size_t(kind)].empty()) return false;
    if (checked_[size_t(kind)]) return true;
    checked_[size_t(kind)] = true;
    std::string text, host;
    uint16_t port = 0;
    bool ok = !IsSerialOrModem(kind) && AddressText(addresses_[size_t(kind)], text) &&
              platform::ParseSessionAddress(text, host, port, transportOptions_.defaultPort);
    if (IsSerialOrModem(kind))
        DebugPrint("Serial links and modems are not available on this system.\n");
    if (!ok) addresses_[size_t(kind)].clear();
    return ok;
}

void NetSession::SetConnectionAddress(int kind, const std::vector<uint8_t>& address)
{
    if (!IsConnectionKind(kind)) return;
    addresses_[size_t(kind)] = address;
    checked_[size_t(kind)] = false;
}

bool NetSession::BuildAddress(int kind, const std::string& element)
{
    if (open_) return true;
    if (!IsConnectionKind(kind)) return false;
    if (!InitializeConnection(kind == ConnectionKindId::Lan ? IdIndex(ConnectionKindId::TcpIp) : kind)) return false;
    std::string host;
    uint16_t port = 0;
    if (!platform::ParseSessionAddress(element, host, port, transportOptions_.defaultPort)) return false;
    addresses_[size_t(kind)] = MakeSessionAddress(kind, element);
    checked_[size_t(kind)] = false;
    return true;
}

bool NetSession::SetTcpIpAddress(const char* text)
{
    if (open_) return true;
    return text && BuildAddress(IdIndex(ConnectionKindId::TcpIp), text);
}

bool NetSession::SetLanAddress()
{
    if (open_) return true;
    return BuildAddress(IdIndex(ConnectionKindId::Lan), "");
}

bool NetSession::SetSerialAddress(int32_t port, int32_t baud, int32_t stopBits, int32_t parity, int32_t flow)
{
    if (open_) return true;
    if (port < 1 || port > 4 || baud < 4800 || baud > 256000 || stopBits < 0 || stopBits >= 3 || parity < 0 ||
        parity >= 4 || flow < 0 || flow >= 5)
        return false;
    return BuildAddress(IdIndex(ConnectionKindId::Serial), std::to_string(port));
}

bool NetSession::SetModemAddress(const char* text)
{
    if (open_) return true;
    return text && BuildAddress(IdIndex(ConnectionKindId::Modem), text);
}

bool NetSession::EnumerateSessions(int kind, bool connectOnly)
{
    if (open_) return true;
    if (!InitializeConnection(kind)) return false;
    if (!CreateTransport()) return false;
    if (!AddressText(addresses_[size_t(kind)], activeAddress_)) {
        addresses_[size_t(kind)].clear();
        Reset(false);
        return false;
    }
    sessionList_.clear();
    if (connectOnly) return true;
    std::vector<platform::SessionDesc> found;
    if (!transport_->Enumerate(activeAddress_, kApplicationGuid, found)) {
        if (lobbied_) return false;
        addresses_[size_t(kind)].clear();
        Close();
        return false;
    }
    for (platform::SessionDesc& d : found) {
        desc_ = d;
        sessionList_.push_back(std::move(d));
    }
    return true;
}

bool NetSession::FindAndJoinSession(int kind)
{
    connectionKind_ = kind;
    for (int attempt = 0; attempt < kLobbiedAttempts; ++attempt) {
        EnumerateSessions(kind, false);
        if (!lobbied_ || !sessionList_.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (sessionList_.empty()) return false;
    if (kind == ConnectionKindId::Lan) return true;  // the player picks from the list
    const platform::SessionDesc first = sessionList_.front();
    if (!JoinSession(&first)) return false;
    TakeOverSessionDesc(desc_);
    return true;
}

bool NetSession::JoinListedSession(const platform::SessionDesc* session)
{
    if (!session) return false;
    const platform::SessionDesc chosen = *session;
    if (!JoinSession(&chosen)) return false;
    TakeOverSessionDesc(desc_);
    return true;
}

void NetSession::TakeAllowedChoices(uint32_t options)
{
    settings_.allowed[0] = options & 1 ? 1 : 0;          // Cromagnon
    settings_.allowed[1] = options & 2 ? 1 : 0;          // Neanderthal
    settings_.allowed[2] = options & 4 ? 1 : 0;          // Saurian
    settings_.allowed[4] = options & 8 ? 1 : 0;          // Earth
    settings_.allowed[3] = options & 16 ? 1 : 0;         // Sky
    settings_.allowed[5] = options & 32 ? 1 : 0;         // Death
}

void NetSession::TakeOverSessionDesc(const platform::SessionDesc& desc)
{
    TakeAllowedChoices(desc.user[0]);
    for (size_t i = 0; i < settings_.slotOpen.size(); ++i) settings_.slotOpen[i] = (desc.user[1] >> i) & 1;
    mapCode_ = desc.user[2];
}

bool NetSession::JoinSession(const platform::SessionDesc* session)
{
    if (open_) return true;
    if (!session || !transport_) return false;
    const bool joined = transport_->Join(*session);
    sessionList_.clear();
    if (!joined) {
        Reset(false);
        return false;
    }
    platform::SessionDesc desc;
    transport_->GetSessionDesc(desc);
    if (desc.user[3] != kSessionVersion) {
        DebugPrintf("The session runs version %08X, not %08X.\n", desc.user[3], kSessionVersion);
        Reset(false);
        lastNetworkError_ = 5;
        return false;
    }
    sessionList_.push_back(desc);
    desc_ = desc;
    open_ = true;
    return true;
}

bool NetSession::HostSession(const platform::SessionDesc* session)
{
    if (open_) return true;
    if (!session || !transport_) return false;
    const bool hosted = transport_->Host(activeAddress_, *session);
    sessionList_.clear();
    if (!hosted) {
        Reset(false);
        return false;
    }
    transport_->GetSessionDesc(desc_);
    open_ = true;
    return true;
}

bool NetSession::StartNetworkThread(bool server)
{
    server_ = server;
    executeQueue_.reserve(5000);
    carryOver_.reserve(5000);
    bundleLimit_ = TurnClock::kServerBundleLimit;
    clock_ = std::make_unique<TurnClock>(
        [this](const uint8_t* message, size_t size) { return TransmitGameMessage(message, size); });
    return EnumerateSessions(IdIndex(ConnectionKindId::Internet), true) && StartServerSession();
}

uint32_t NetSession::SessionGuidPart(const platform::SessionGuid& guid, int part)
{
    auto le = [&](size_t at, size_t n) {
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) v |= uint32_t(guid[at + k]) << (8 * k);
        return v;
    };
    if (part == 1) return le(0, 4);
    if (part == 2) return le(4, 2);
    if (part == 3) return le(6, 2);
    if (part >= 4 && part <= 11) return guid[size_t(8 + part - 4)];
    return 0;
}

void NetSession::ReceiveSessionGuidPart(uint32_t value, int part)
{
    auto put = [&](size_t at, size_t n) {
        for (size_t k = 0; k < n; ++k) desc_.instance[at + k] = uint8_t(value >> (8 * k));
    };
    if (part == 1) put(0, 4);
    else if (part == 2) put(4, 2);
    else if (part == 3) put(6, 2);
    else if (part >= 4 && part <= 11) put(size_t(8 + part - 4), 1);
    if (++guidParts_ != 11) return;

    const platform::SessionGuid wanted = desc_.instance;
    platform::SessionDesc target = desc_;
    target.application = kApplicationGuid;
    EnumerateSessions(connectionKind_, false);
    if (host_) host_->CloseConnectScreen();
    for (const platform::SessionDesc& d : sessionList_)
        if (d.instance == wanted) target = d;
    // An enumeration that found no answer has closed the transport; the
    // session is still joined by the address it was given.
    if (!transport_ && !CreateTransport()) return;
    if (!JoinSession(&target)) return;
    if (CreateLocalPlayer(settings_.playerName, settings_.race, settings_.religion, settings_.colour) && host_)
        host_->OpenLobby();
}

// ---- players and slot table ----

bool NetSession::CreateLocalPlayer(const std::string& name, int32_t race, int32_t religion, int32_t colour)
{
    if (name.empty() || !transport_) return false;
    // This machine plays one player: a second would take a slot of its own
    // that nobody plays, and the first would be forgotten here.
    if (ownPlayer_ != kNoPlayer) return true;
    SessionPlayerData data;
    data.race = race;
    data.religion = religion;
    data.colour = colour;
    data.host = hosting_ ? 1 : 0;
    uint32_t id = 0;
    if (!transport_->CreatePlayer(name, data.Write(), false, id)) return false;
    ownPlayer_ = id;
    return true;
}

bool NetSession::StartServerSession()
{
    if (!server_) return false;
    platform::SessionDesc desc;
    desc.flags = platform::kSessionClientServer | platform::kSessionKeepAlive;
    desc.application = kApplicationGuid;
    desc.maxPlayers = uint32_t(std::max(0, slotTable_.maxClients)) + 1;
    desc.name = slotTable_.gameName;
    desc.user = {uint32_t(slotTable_.options), slotTable_.openMask, mapCode_, kSessionVersion};
    mapCode_ = 0;
    if (!HostSession(&desc)) return false;
    uint32_t id = 0;
    if (!transport_->CreatePlayer(kServerPlayerName, slotTable_.Write(), true, id)) return false;
    ownPlayer_ = id;
    if (!transport_->CreateGroup(playersGroup_)) return false;
    transport_->GetSessionDesc(desc_);
    open_ = true;
    return true;
}

void NetSession::ResetSessionData(bool keepSlots)
{
    if (!keepSlots) {
        guidParts_ = 0;
        slotTable_ = SessionSlotTable{};
        lastNetworkError_ = -1;
        Close();
        for (auto& a : addresses_) a.clear();
        checked_.fill(false);
        sessionList_.clear();
        activeAddress_.clear();
    }
    ownPlayer_ = kNoPlayer;
    playersGroup_ = kNoPlayer;
    settings_ = NetGameSettings{};
}

void NetSession::PublishSlotTable()
{
    if (transport_) transport_->SetPlayerData(kServerPlayer, slotTable_.Write().data(), kSlotTableSize);
}

void NetSession::UpdateSessionData() { UpdateSessionData(nullptr); }

void NetSession::UpdateSessionData(const std::vector<uint8_t>* published)
{
    if (!transport_) return;
    if (server_) {
        SetStatusLine(9, "Begin Update Session Data");
        platform::SessionDesc desc;
        transport_->GetSessionDesc(desc);
        slotTable_.clients = std::max<int32_t>(0, int32_t(desc.currentPlayers) - 1);
        slotTable_.maxClients = std::max<int32_t>(0, int32_t(desc.maxPlayers) - 1);
        slotTable_.gameName = desc.name.substr(0, kGameNameField - 1);
        slotTable_.updated = 1;
        slotTable_.openMask = slotTable_.OpenSlotMask();
        desc.user[1] = slotTable_.openMask;
        transport_->SetSessionDesc(desc);
        PublishSlotTable();
        SetStatusLine(9, "End Update Session Data");
        return;
    }
    // A table that came with its notice is read as it came: by the time the
    // notice is handled, the server player may be gone (the server shuts
    // down right after it publishes a departure).
    std::vector<uint8_t> bytes;
    if (published) bytes = *published;
    else if (!transport_->GetPlayerData(kServerPlayer, bytes)) bytes.clear();
    uint32_t held = 0;
    for (int slot = 1; slot < kSessionSlots; ++slot)
        if (slotTable_.slots[size_t(slot)].HasPlayer()) held |= 1u << slot;
    if (bytes.empty() || !slotTable_.Read(bytes.data(), bytes.size())) {
        DebugPrintf("Slot table of %u bytes refused.\n", unsigned(bytes.size()));
        return;
    }
    slotTable_.updated = 1;
    // Who left last: the session may end before their departure reaches
    // the world, and then the last player is told by name.
    uint32_t freed = 0;
    for (int slot = 1; slot < kSessionSlots; ++slot)
        if ((held >> slot & 1) && !slotTable_.slots[size_t(slot)].HasPlayer()) freed |= 1u << slot;
    if (started_ && freed != 0) lastFreedSlots_ = freed;
    // The server hands the host's role on when the host's machine is lost:
    // this machine then runs the computer players and the route searches.
    const int own = slotTable_.FindPlayerSlot(ownPlayer_);
    if (own > 0 && slotTable_.slots[size_t(own)].host && !hosting_) {
        hosting_ = true;
        handedHost_ = true;
        DebugPrintf("This machine hosts the game now (slot %d).\n", own);
        if (host_ && host_->WorldExists()) host_->TakeOverComputerPlayers();
    }
    if (host_) host_->AdoptEffectsLevel(slotTable_.effectsLevel);
    // The colours a player may still choose: every slot the table leaves
    // open, the first one and the game's player limit included, so that a
    // colour shown free is the slot the server gives.
    const uint32_t open = slotTable_.OpenSlotMask();
    for (size_t i = 0; i < settings_.slotOpen.size(); ++i) settings_.slotOpen[i] = (open >> i) & 1;
    int32_t count = slotTable_.clients;
    for (int i = 1; i < kSessionSlots; ++i) count += slotTable_.slots[size_t(i)].computer ? 1 : 0;
    QueueListedGameStatus(count == 0 ? 0x80 : uint8_t(count), uint8_t(slotTable_.openMask));
    // A departed player's slot reaches the world as a stamped command from
    // the server, so every machine applies it at the same tick.
}

void NetSession::QueueListedGameStatus(uint8_t count, uint8_t openMask)
{
    if (!hosting_ || !listServer_.Started() || listServer_.Games().currentKey < 0) return;
    listserver::Packet* status = listServer_.NewServerMessage(listserver::kGameStatus);
    if (!status || status->data.size() < 14) return;
    const uint32_t key = uint32_t(listServer_.Games().currentKey);
    for (size_t k = 0; k < 4; ++k) status->data[8 + k] = uint8_t(key >> (8 * k));
    status->data[12] = count;
    status->data[13] = openMask;
    listServer_.QueueMessage(status);
}

uint32_t NetSession::DrawRuntimeRandom() { return uint32_t(runtimeRandom_()); }

void NetSession::ApplySlotRequest(uint32_t playerId, const uint8_t* data, size_t size)
{
    if (!server_ || playerId == kNoPlayer || !data) return;
    SlotRequest request;
    if (!request.Read(data, size)) {
        DebugPrintf("Slot request of %u bytes from player %u refused.\n", unsigned(size), playerId);
        return;
    }
    if (slotTable_.FindPlayerSlot(playerId) < 0) return;
    ApplySlotRequestToTable(slotTable_, playerId, request, Text(ToUnderlying(TextId::DefaultTribeName)),
                            [this] { return DrawRuntimeRandom(); });
    slotTable_.updated = 1;
    PublishSlotTable();
}

void NetSession::SendSlotRequest(const SlotRequest& request)
{
    if (!transport_) return;
    const std::vector<uint8_t> bytes = request.Write();
    transport_->SetPlayerData(ownPlayer_, bytes.data(), bytes.size());
}

void NetSession::RequestSlot(int slot, int32_t race, int32_t religion)
{
    if (slot < 0 || slot > 8 || ownPlayer_ == kNoPlayer || server_) return;
    SlotRequest request;
    request.change[size_t(slot)] = 1;
    request.race[size_t(slot)] = race;
    request.religion[size_t(slot)] = religion;
    SendSlotRequest(request);
}

void NetSession::SendSlotText(const char* text)
{
    if (!text || ownPlayer_ == kNoPlayer || server_) return;
    SlotRequest request;
    request.text = std::string(text).substr(0, kSlotTextField - 1);
    SendSlotRequest(request);
}

void NetSession::RemoveSlotPlayer(int slot)
{
    if (slot <= 0 || slot > 8 || server_) return;
    const PlayerSlot& s = slotTable_.slots[size_t(slot)];
    if (s.HasPlayer()) {
        KickMessage kick;
        kick.playerId = int32_t(s.playerId);
        SendGameMessage(BuildGameMessage(kick));
    } else if (s.computer) {
        RequestSlot(slot, 255, 255);
    }
}

bool NetSession::LoadNetworkSettings(bool serialOnly)
{
    settings_.Load(serialOnly);
    return true;
}

bool NetSession::SaveNetworkSettings(bool serialOnly)
{
    settings_.Save(serialOnly);
    return true;
}

void NetSession::SetStatusLine(int line, const char* text)
{
    if (!statusWindow_ || line < 0 || line > 9 || !text) return;
    const std::string shown = std::string(text).substr(0, 99);
    if (statusLines_[size_t(line)] == shown) return;
    statusLines_[size_t(line)] = shown;
    // A headless process has no status window to paint: each new status
    // line goes to the log instead.
    DebugPrintf("Server status %i: %s\n", line, shown.c_str());
}

void NetSession::Disconnect(bool keepSlots)
{
    SetStatusLine(9, "Disconnect 1");
    QueueListedGameStatus(0x80, 0);
    SetStatusLine(9, "Disconnect 2");
    if (transport_ && ownPlayer_ != kNoPlayer) {
        transport_->DestroyPlayer(ownPlayer_);
        ownPlayer_ = kNoPlayer;
    }
    SetStatusLine(9, "Disconnect 3");
    Reset(keepSlots);
    SetStatusLine(9, "Disconnect 4");
    SetStatusLine(9, "Disconnect 5");
}

void NetSession::ShutDownServer()
{
    SetStatusLine(9, "Begin Server Suicide");
    if (server_ && ownPlayer_ == kServerPlayer) {
        Disconnect(false);
        if (host_) host_->QuitServerProcess();
        SetStatusLine(9, "End Server Suicide");
    }
}

void NetSession::LeaveGame() { Leave(false); }

std::vector<std::string> NetSession::PlayersGone(bool hostsServer) const
{
    std::vector<std::string> names;
    if (!host_) return names;
    const int own = slotTable_.FindPlayerSlot(ownPlayer_);
    // The server's latest table left this machine the only player: the
    // server ended because the others had left, not because its machine
    // went, and those who left last ended the game.
    const bool alone = started_ && slotTable_.clients <= 1;
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        if (slot == own) continue;
        const PlayerSlot& s = slotTable_.slots[size_t(slot)];
        // The server's latest table freed the slot, and no departure has
        // reached the world yet; or the player left last, leaving this one
        // alone; or the machine that ran the server is what was lost.
        const bool freed = !s.HasPlayer() && !s.computer && host_->SlotPlayedByPerson(slot);
        const bool leftLast = alone && (lastFreedSlots_ >> slot & 1);
        const bool serverGone = !hostsServer && !alone && slot == serverSlot_;
        if ((freed || leftLast || serverGone) && !s.name.empty()) names.push_back(s.name.substr(0, kTribeNameMax));
    }
    return names;
}

void NetSession::Leave(bool serverLost)
{
    // A machine that lost step leaves, and with it may go the server (the
    // host's) before this machine has run the test that its peers failed:
    // the values that decide it are in the queue, and they say why the game
    // ended here too. Nobody left; the machines parted.
    SyncLoss queuedLoss;
    if (serverLost && started_ && FindQueuedSyncLoss(queuedLoss)) ReportSyncLoss(queuedLoss);
    QueueListedGameStatus(0x80, 0);
    SendLobbyEnd();
    const int32_t turn = turn_;
    // Read before the reset forgets them: whether play had begun, whether
    // this is the machine whose server process served the game, whether
    // step was lost, and who has gone.
    const bool inPlay = started_;
    const bool hostsServer = hosting_ && !handedHost_;
    const bool lostStep = syncLost_;
    const std::vector<std::string> gone =
        serverLost && !lostStep ? PlayersGone(hostsServer) : std::vector<std::string>{};
    // A world that goes on before its first tick still takes the game's
    // reveal option, which the reset below clears.
    const bool revealPending =
        host_ && host_->WorldExists() && host_->WorldTick() == 0 && (slotTable_.options & 0x80) != 0;
    Disconnect(false);
    CloseTraceFile(false);
    SyncTraceEnabled = false;
    Reset(false);
    if (!host_) return;
    const bool world = host_->WorldExists();
    std::string notice;
    for (const std::string& name : gone) notice += FormatTextWithName(ToUnderlying(TextId::PlayerLeft), name) + " ";
    // After a lost step its own text says that the game is over here: one
    // dialog, since a click on the OK of two stacked ones closes both.
    notice += Text(ToUnderlying(lostStep ? TextId::SyncLost : TextId::NetworkGameLost));
    // A guest whose host's machine is gone has no game left to play: the
    // world stays where it stood, to be saved or left for the menus, rather
    // than running on against tribes nobody plays any more. A machine that
    // lost step goes on alone, as every machine of its game does.
    const bool endsHere = world && serverLost && inPlay && !hostsServer && !lostStep;
    if (lostStep || (!endsHere && (!world || !host_->WorldIsSavedGame()))) host_->ShowNetworkNotice(notice, true);
    if (world) {
        const int local = host_->LocalPlayerSlot();
        const std::string name = Text(ToUnderlying(TextId::DefaultTribeName)).substr(0, kTribeNameMax);
        for (int slot = 1; slot < kSessionSlots; ++slot)
            if (slot != local) host_->SetSlotPlayer(slot, false, name);
        turn_ = turn;
        if (revealPending) host_->SetRevealMapRequest(true);
        StartLocalPlay();
        if (endsHere) {
            worldHeld_ = true;
            DebugPrintf("The network game has ended at turn %d: %s\n", int(turn), notice.c_str());
            host_->HoldWorldAfterNetworkGame(notice);
        }
        return;
    }
    Reset(false);
    connectionKind_ = ToUnderlying(ConnectionKindId::None);
    host_->ReturnToMultiplayerMenu();
}

// ---- sending and receiving ----

bool NetSession::TransmitNetworkMessage(const uint8_t* message, size_t size)
{
    if (!open_ || size == 0 || !transport_) return false;
    const bool sent = server_ ? transport_->Send(kServerPlayer, playersGroup_, message, size)
                              : transport_->Send(ownPlayer_, kServerPlayer, message, size);
    if (!sent) {
        DebugPrint("A network send failed.\n");
        // The server may be inside its turn clock or its handler: it shuts
        // down once that has returned.
        if (server_) serverSendFailed_ = true;
        else Leave(true);
    }
    return sent;
}

void NetSession::ShutDownWhenDue()
{
    if (lastPlayerLeft_ && platform::TimeMs() - lastPlayerLeftAt_ >= kLastPlayerNoticeMs) {
        lastPlayerLeft_ = false;
        ShutDownServer();
        return;
    }
    if (!serverSendFailed_) return;
    serverSendFailed_ = false;
    ShutDownServer();
}

void NetSession::ReceiveNetworkMessages()
{
    ShutDownWhenDue();
    if (!transport_ || transport_->GetMessageCount() == 0) return;
    platform::SessionMessage m;
    while (open_ && transport_ && transport_->Receive(m)) {
        if (m.from == 0 && m.event != platform::SessionEvent::Message) {
            HandleSystemMessage(m);
            continue;
        }
        if (server_) {
            if (m.from != kServerPlayer) HandleHostMessage(m.from, m.data.data(), m.data.size());
        } else if (m.from == kServerPlayer) {
            HandleClientMessage(m.data.data(), m.data.size());
            if (turn_ == -1) ExecuteTurnCommands();
        }
    }
    ShutDownWhenDue();
}

void NetSession::HandleSystemMessage(const platform::SessionMessage& m)
{
    using platform::SessionEvent;
    switch (m.event) {
    case SessionEvent::SessionLost:
        SetStatusLine(8, "Session Lost");
        if (server_) ShutDownServer();
        else Leave(true);
        return;
    case SessionEvent::CreatePlayer: {
        SetStatusLine(8, "Create Player");
        if (!server_) return;
        auto stampServer = [this] {
            PlayerSlot& s = slotTable_.slots[0];
            s.playerId = kServerPlayer;
            s.name = kServerPlayerName;
        };
        if (m.player == ownPlayer_ || m.serverPlayer) {
            for (PlayerSlot& s : slotTable_.slots) s.Clear();
            stampServer();
            return;
        }
        transport_->AddPlayerToGroup(playersGroup_, m.player);
        stampServer();
        runtimeRandom_.seed(platform::TimeMs());
        if (PlaceNewPlayer(slotTable_, m.player, m.name, m.data, [this] { return DrawRuntimeRandom(); }) < 0) {
            DebugPrintf("No free slot for player %u.\n", m.player);
            transport_->DestroyPlayer(m.player);
            return;
        }
        UpdateSessionData();
        SetStatusLine(8, "Create Player Done");
        return;
    }
    case SessionEvent::DestroyPlayer: {
        SetStatusLine(8, "Destroy Player");
        if (!server_) {
            if (m.player == kServerPlayer) Leave(true);
            return;
        }
        const int slot = slotTable_.FindPlayerSlot(m.player);
        if (slot < 0) return;
        PlayerSlot& gone = slotTable_.slots[size_t(slot)];
        gone.playerId = kNoPlayer;
        if (std::erase(readyPlayers_, m.player) != 0) readyCount_ = std::max(0, readyCount_ - 1);
        // A player gone between the host's Start and play: the others have
        // loaded a world that gives it a tribe, and wait for its Ready.
        const bool starting = startAccepted_ && clock_ && !clock_->started();
        const bool playing = started_ || starting || (host_ && host_->WorldExists());
        if (playing && gone.host) HandHostToNextPlayer(slot);
        UpdateSessionData();
        // Before play the departure waits in the queue for the first turn.
        if (playing) QueueDeparture(slot);
        // Its Ready will never come: those left may be all that play waits for.
        if (starting) StartPlayWhenAllReady();
        if (playing && slotTable_.clients <= 1 && !lastPlayerLeft_) {
            // The last machine is to learn who left (the table just sent,
            // the departure at the next turn) before the session ends: a
            // connection that closes at once takes with it what its peer
            // has received but not yet handled.
            lastPlayerLeft_ = true;
            lastPlayerLeftAt_ = platform::TimeMs();
            DebugPrintf("One player is left: the session ends in %u ms.\n", unsigned(kLastPlayerNoticeMs));
        }
        return;
    }
    case SessionEvent::SetPlayerData:
        SetStatusLine(8, "Set Player Data");
        if (!server_) {
            if (m.player == kServerPlayer) UpdateSessionData(&m.data);
        } else if (m.player != ownPlayer_) {
            ApplySlotRequest(m.player, m.data.data(), m.data.size());
        }
        return;
    default:
        return;
    }
}

void NetSession::HandHostToNextPlayer(int goneSlot)
{
    slotTable_.slots[size_t(goneSlot)].host = 0;
    for (int slot = 1; slot < kSessionSlots; ++slot) {
        PlayerSlot& s = slotTable_.slots[size_t(slot)];
        if (!s.HasPlayer()) continue;
        s.host = 1;
        DebugPrintf("The host's player left: player %u in slot %d hosts the game now.\n", s.playerId, slot);
        return;
    }
}

void NetSession::StartPlayWhenAllReady()
{
    if (!clock_ || clock_->started() || slotTable_.clients <= 0 || readyCount_ < slotTable_.clients) return;
    clock_->Start(kStartTurn);
    turn_ = kStartTurn;
    started_ = true;
    ReadyMessage all;
    all.playerId = -1;
    SendToAll(BuildGameMessage(all, 0));
}

bool NetSession::PlaysOnWithoutItsGameProcess() const
{
    // The last player's machine is still to learn who left before the
    // session ends (ShutDownWhenDue).
    return started_ && (slotTable_.clients >= 2 || lastPlayerLeft_);
}

void NetSession::QueueDeparture(int slot)
{
    if (!clock_) return;
    PlayerCommand pc;
    pc.subCommand = kPlayerDeparted;
    pc.value1 = slot;
    const std::vector<uint8_t> bytes = BuildGameMessage(pc);
    clock_->QueueCommand(bytes.data(), bytes.size());
}

void NetSession::RunTurnClock(uint32_t now)
{
    turnClockNow_ = now;
    if (clock_) clock_->RunTurnClock(now, [this] { ReceiveMessages(); });
    retiredClock_.reset();
    ShutDownWhenDue();
}

void NetSession::HandleHostMessage(uint32_t sender, const uint8_t* buffer, size_t size)
{
    if (!server_ || !clock_ || !buffer) return;
    const int senderSlot = slotTable_.FindPlayerSlot(sender);
    const bool senderHosts = senderSlot > 0 && slotTable_.slots[size_t(senderSlot)].host != 0;
    size_t pos = 0;
    while (pos < size && server_ && clock_) {
        GameMessageHeader h;
        if (!ReadGameMessageHeader(buffer + pos, size - pos, h)) {
            DebugPrintf("Malformed message from player %u: %u bytes dropped.\n", sender, unsigned(size - pos));
            return;
        }
        const uint8_t* m = buffer + pos;
        pos += h.length;
        if (h.type >= kFirstCommandType) {
            // A command travels at its kind's own length. Any other would
            // only be dropped where it executes, and one longer than a
            // bundle's payload would reach every machine cut in two, whose
            // first half reads there as a corrupt stream that ends the game.
            if (h.length != CommandLength(h.type)) {
                DebugPrintf("Command %u of %u bytes from player %u refused: no command has that type and length.\n",
                            unsigned(h.type), unsigned(h.length), sender);
                continue;
            }
            if (!SenderMayGive(senderSlot, senderHosts, m, h)) {
                DebugPrintf("Command %u from player %u (slot %d) refused: not the sender's to give.\n",
                            unsigned(h.type), sender, senderSlot);
                continue;
            }
            clock_->QueueCommand(m, h.length);
            continue;
        }
        switch (h.type) {
        case kMsgReady: {
            ReadyMessage ready;
            if (!ParseGameMessage(m, h.length, ready)) break;
            if (clock_->started()) continue;
            // One Ready counts per player of the game, in its own name (only
            // the server may start play regardless of the count), and for
            // the start turn, where play opens whatever a Ready says: a
            // clock started at -1 would never grant a turn, one near the
            // last turn there is would run past it, and one far ahead would
            // have every machine catch up on as many ticks.
            const char* refused = nullptr;
            if (senderSlot < 0) refused = "not a player of the game";
            else if (ready.playerId != int32_t(sender)) refused = "not in its sender's name";
            else if (h.turn != kStartTurn) refused = "not for the start turn";
            else if (std::find(readyPlayers_.begin(), readyPlayers_.end(), sender) != readyPlayers_.end())
                refused = "counted already";
            if (refused) {
                DebugPrintf("Ready of player %d for turn %d from player %u ignored: %s.\n", int(ready.playerId),
                            int(h.turn), sender, refused);
                continue;
            }
            readyPlayers_.push_back(sender);
            ++readyCount_;
            StartPlayWhenAllReady();
            continue;
        }
        case kMsgStartGame: {
            StartGameMessage start;
            if (!ParseGameMessage(m, h.length, start)) break;
            // The host starts the game once, from the lobby: a second start
            // would reload every world while the turn clock runs on, and the
            // Ready messages that followed would all be turned away.
            const bool begun = startAccepted_ || clock_->started();
            if (begun || !senderHosts) {
                DebugPrintf("Start request from player %u refused: %s.\n", sender,
                            begun ? "the game has already started" : "only the host starts the game");
                continue;
            }
            startAccepted_ = true;
            readyCount_ = 0;
            readyPlayers_.clear();
            platform::SessionDesc desc;
            if (transport_ && transport_->GetSessionDesc(desc)) {
                desc.flags |= platform::kSessionJoinDisabled | platform::kSessionNewPlayersDisabled;
                desc.maxPlayers = desc.currentPlayers;
                transport_->SetSessionDesc(desc);
            }
            slotTable_.startRequest = start.request;
            StartGameMessage all;
            all.seed = platform::TimeMs();
            SendToAll(BuildGameMessage(all, 0));
            continue;
        }
        case kMsgTurnTick:
        case kMsgBundle:
            continue;
        case kMsgReserved5:
            // Passed on unread, and so only from a player of the game.
            if (senderSlot < 0) {
                DebugPrintf("Message 5 of %u bytes from player %u, not a player of the game, dropped.\n",
                            unsigned(h.length), sender);
                continue;
            }
            SendToAll(std::vector<uint8_t>(m, m + h.length));
            continue;
        case kMsgKick: {
            KickMessage kick;
            if (!ParseGameMessage(m, h.length, kick)) break;
            if (!senderHosts) {
                DebugPrintf("Kick from player %u, who does not host, dropped.\n", sender);
                continue;
            }
            // Passed on as read: the sender's turn stamp means nothing here.
            SendToAll(BuildGameMessage(kick));
            continue;
        }
        case kMsgChat: {
            ChatMessage chat;
            if (!ParseGameMessage(m, h.length, chat)) break;
            if (senderSlot < 0) continue;
            // The sender is who the transport says sent it.
            chat.sender = senderSlot;
            SendToAll(BuildGameMessage(chat));
            continue;
        }
        case kMsgLagReport: {
            LagReportMessage report;
            if (!ParseGameMessage(m, h.length, report)) break;
            // A machine reports only its own lag, and no more turns than the
            // game has had; a long lag counts as the longest that pacing uses,
            // so that it wears off within seconds once the machine catches up.
            if (senderSlot < 1 || report.player != senderSlot || report.lag < 1 || report.lag > clock_->turn()) {
                DebugPrintf("Lag report of %d turns for player %d from player %u refused.\n", int(report.lag),
                            int(report.player), sender);
                continue;
            }
            clock_->OnLagReport(std::min(report.lag, kMostLagCounted),
                                turnClockNow_ != 0 ? turnClockNow_ : platform::TimeMs());
            continue;
        }
        case kMsgPauseToggle: {
            PauseToggleMessage pause;
            if (!ParseGameMessage(m, h.length, pause)) break;
            // The hosting player's machine pauses the game; any player of
            // it may resume it.
            if (senderSlot < 1 || (!senderHosts && !clock_->paused())) {
                DebugPrintf("Pause from player %u refused: %s.\n", sender,
                            senderSlot < 1 ? "not a player of the game" : "only the host pauses the game");
                continue;
            }
            clock_->OnPauseToggle();
            continue;
        }
        default:
            continue;
        }
        DebugPrintf("Message %u of %u bytes from player %u dropped.\n", unsigned(h.type), unsigned(h.length), sender);
    }
}

bool NetSession::SenderMayGive(int senderSlot, bool senderHosts, const uint8_t* m, const GameMessageHeader& h) const
{
    if (senderSlot < 0) return false;
    // A tribe is the sender's own; the host also speaks for the tribes no
    // player holds (its machine runs the computer players).
    auto mayCommand = [&](int32_t tribe) {
        if (tribe == senderSlot) return true;
        const bool human = tribe >= 1 && tribe < kSessionSlots && slotTable_.slots[size_t(tribe)].HasPlayer();
        return senderHosts && !human;
    };
    switch (h.type) {
    case kCmdPlayer: {
        PlayerCommand pc;
        if (!ParseGameMessage(m, h.length, pc)) return true;  // dropped where it executes
        if (pc.subCommand == kPlayerDeparted) return false;   // the server's own
        // A machine reports only its own synchronisation value, and only
        // for a test it can have taken by now: the turn the value will be
        // stamped with.
        if (pc.subCommand == kPlayerSyncValue)
            return senderSlot >= 1 && pc.value2 == senderSlot && clock_ && clock_->started() &&
                   SyncTestSlots::IsRecentTest(uint32_t(pc.value1) >> 16, uint32_t(clock_->turn()));
        if (pc.subCommand == kPlayerAllianceOn || pc.subCommand == kPlayerAllianceOff ||
            pc.subCommand == kPlayerFormationMode)
            return mayCommand(pc.value1);
        return true;
    }
    case kCmdPlaceSignpost: {
        PlaceSignpostCommand c;
        return !ParseGameMessage(m, h.length, c) || mayCommand(c.owner);
    }
    case kCmdTemplePlacement: {
        TemplePlacementCommand c;
        return !ParseGameMessage(m, h.length, c) || mayCommand(c.player);
    }
    case kCmdResearchCategory: {
        ResearchCategoryCommand c;
        return !ParseGameMessage(m, h.length, c) || mayCommand(c.tribe);
    }
    case kCmdSpell: {
        // Rituals spend the caster tribe's mana.
        SpellCommand c;
        return !ParseGameMessage(m, h.length, c) || mayCommand(c.value);
    }
    case kCmdPathResult:
    case kMsgConsoleLine:
        return senderHosts;
    default:
        return true;
    }
}

void NetSession::SendToAll(const std::vector<uint8_t>& message) { TransmitGameMessage(message.data(), message.size()); }
