/*
 * Requests are built by NewMessage, filled in by the caller and armed by QueueMessage; a socket
 * write event then sends one of them through SendOne. A read event only copies the datagram into
 * the same queue. HandleReceived works on it in the next Tick, where it updates the listings,
 * discards the requests it answers and may queue a request for the next page. Tick also ages
 * requests that await an answer and repeats or abandons them. A list server must be selected in
 * servers_ before messages to it can be built or its replies are accepted.
 */
#include "net/list_server_client.h"

#include "core/game_random.h"
#include "core/log.h"
#include "platform/clock.h"
#include "platform/data_path.h"
#include "platform/ini_file.h"
#include "platform/message_queue.h"
#include "platform/thread.h"

#include <algorithm>
#include <cstring>

namespace listserver {

namespace {

// SetTimer in Start and KillTimer in Stop must name the same timer, so both use this constant.
constexpr uint32_t kTimerId = 4121;
// Written into bytes 4 to 7 of each datagram that NewMessage builds.
constexpr uint32_t kProtocol = 1;

// The length covers the whole datagram, including the eight header bytes that NewMessage writes.
// Offsets used in HandleReceived must stay below it.
struct TypeLength {
    uint32_t type;
    uint32_t length;
    bool clientSends;
};

// Every type with a fixed length, and whether the client sends it.
constexpr TypeLength kTypes[] = {
    {kRegisterGame, 64, true},        {kGameRegistered, 12, false},      {0x00000004, 16, false},
    {kGameInfoRequest, 12, true},     {kGameListRequest, 8, true},       {kGameListContinue, 16, true},
    {kKeepAlive, 12, true},           {kServerStatus, 12, false},        {kServerMessage, 96, false},
    {kGameList, 216, false},          {kGameUpdates, 336, false},        {kGameInfo, 52, false},
    {kHostQuery, 12, false},          {kServerList, 220, false},         {kServerListContinue, 16, true},
    {0x00010000, 92, false},          {0x00020000, 12, false},           {0x00040000, 12, false},
    {0x00080000, 16, false},          {kGameStatus, 16, true},           {kGameUpdatesContinue, 16, true},
    {kDroppedReply, 12, false},       {0x00800000, 12, false},           {kServerListRequest, 8, true},
};

uint32_t U32At(const std::vector<uint8_t>& d, size_t at)
{
    // Assembles the value lowest byte first, so the result does not depend on the machine's byte
    // order. The caller must make sure that at + 3 lies inside d.
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

void PutU32(std::vector<uint8_t>& d, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Copies a text field of `width` bytes into `out` of `size`, cut to fit and
// always ended inside.
void CopyText(const std::vector<uint8_t>& d, size_t at, size_t width, char* out, size_t size)
{
    size_t n = 0;
    // Needs a size of at least 1, for the closing zero. With a width of 83 and a size of 80, at
    // most 79 characters are copied.
    while (n < width && n + 1 < size && d[at + n] != 0) {
        out[n] = char(d[at + n]);
        ++n;
    }
    out[n] = '\0';
}

AddressBlock BlockAt(const std::vector<uint8_t>& d, size_t at)
{
    AddressBlock b;
    std::memcpy(b.bytes, d.data() + at, 16);
    return b;
}

// Requests that wait for an answer.
bool AwaitsAnswer(uint32_t type)
{
    // Keep-alives and game statuses are sent too but are not listed, so Tick drops them once sent
    // and does not repeat them.
    switch (type) {
    case kRegisterGame:
    case kGameInfoRequest:
    case kGameListRequest:
    case kGameListContinue:
    case kServerListContinue:
    case kGameUpdatesContinue:
    case kServerListRequest:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<uint32_t> DatagramLength(uint32_t type)
{
    for (const TypeLength& t : kTypes)
        if (t.type == type) return t.length;
    // NewMessage and TakeDatagram turn this into an empty buffer, and HandleReceived takes it as
    // the sign of an unknown type.
    return std::nullopt;
}

bool ClientSends(uint32_t type)
{
    for (const TypeLength& t : kTypes)
        if (t.type == type) return t.clientSends;
    return false;
}

AddressBlock AddressBlock::Of(const platform::Ipv4Endpoint& e)
{
    AddressBlock b;
    b.bytes[0] = 2;
    // The port goes in high byte first: 0x1234 is stored as 0x12, 0x34. Endpoint reverses this.
    b.bytes[2] = uint8_t(e.port >> 8);
    b.bytes[3] = uint8_t(e.port);
    std::memcpy(b.bytes + 4, e.address, 4);
    return b;
}

platform::Ipv4Endpoint AddressBlock::Endpoint() const
{
    platform::Ipv4Endpoint e;
    e.port = uint16_t(bytes[2] << 8 | bytes[3]);
    std::memcpy(e.address, bytes + 4, 4);
    return e;
}

// Leaves out the last eight bytes, so padding that differs in a block taken from a server list
// cannot make equal addresses differ.
bool AddressBlock::SameAs(const AddressBlock& other) const { return std::memcmp(bytes, other.bytes, 8) == 0; }

// ---- listings ----

GameEntry& GameListing::AddGame(uint32_t key)
{
    // A key already listed is reset in place and keeps its position, so a page that arrives twice
    // does not double its games.
    if (GameEntry* e = FindGame(key)) {
        *e = GameEntry{};
        e->key = key;
        return *e;
    }
    games.emplace_back();
    games.back().key = key;
    return games.back();
}

void GameListing::RemoveGame(uint32_t key)
{
    for (auto it = games.begin(); it != games.end(); ++it)
        if (it->key == key) {
            games.erase(it);
            break;
        }
    // Also done when the key was not in the list. With currentKey at -1, a host query is answered
    // as if no game were hosted.
    if (currentKey == int32_t(key)) currentKey = -1;
}

GameEntry* GameListing::FindGame(uint32_t key)
{
    for (GameEntry& e : games)
        if (e.key == key) return &e;
    return nullptr;
}

void GameListing::Empty(int32_t newState)
{
    games.clear();
    currentKey = -1;
    state = newState;
}

ServerEntry& ServerListing::AddServer(uint32_t key)
{
    if (ServerEntry* e = FindServer(key)) {
        *e = ServerEntry{};
        e->key = key;
        return *e;
    }
    servers.emplace_back();
    servers.back().key = key;
    return servers.back();
}

void ServerListing::RemoveServer(uint32_t key)
{
    for (auto it = servers.begin(); it != servers.end(); ++it)
        if (it->key == key) {
            servers.erase(it);
            break;
        }
    if (selectedKey == int32_t(key)) selectedKey = -1;
}

ServerEntry* ServerListing::FindServer(uint32_t key)
{
    for (ServerEntry& e : servers)
        if (e.key == key) return &e;
    return nullptr;
}

void ServerListing::Empty(int32_t newState)
{
    servers.clear();
    selectedKey = -1;
    state = newState;
}

// ---- the client ----

ListServerClient::ListServerClient(ListServerHost* host) : host_(host ? host : &neutral_) {}

ListServerClient::~ListServerClient() { Stop(); }

bool ListServerClient::Start(bool ownAddressOnly, uint32_t now)
{
    if (const auto own = platform::OwnIpv4Address()) ownAddress_ = *own;
    // The timer, the socket, the listings and started_ stay as they were on this path.
    if (ownAddressOnly) return true;

    // The configuration; any missing or bad value leaves the client stopped.
    const std::filesystem::path file =
        platform::ResolvePath(".", configFile_.string()).value_or(configFile_);
    const char* kSection = "BootSettings";
    // The defaults of 0 and empty text fail the check below, so a missing port or metaserver is
    // rejected like a bad one.
    const int32_t port = platform::IniGetInt(file, kSection, "Port", 0);
    const bool isAddress = (platform::IniGetInt(file, kSection, "IsMetaserverIP", 0) & 0xFF) != 0;
    const int32_t metaPort = platform::IniGetInt(file, kSection, "MetaserverPort", 0);
    const std::string metaHost = platform::IniGetString(file, kSection, "MetaserverIP", "", 256);
    const std::string clientIp = platform::IniGetString(file, kSection, "ClientIP", "", 256);
    std::optional<platform::Ipv4Endpoint> meta;
    // A text under four characters is neither parsed nor resolved and leaves meta empty, which
    // fails the check below.
    if (metaHost.size() >= 4) meta = isAddress ? platform::ParseIpv4(metaHost) : platform::ResolveIpv4(metaHost);
    // An empty ClientIP falls back to this machine's address. Only a ClientIP that cannot be
    // parsed makes bindTo empty.
    std::optional<platform::Ipv4Endpoint> bindTo = ownAddress_;
    if (!clientIp.empty()) bindTo = platform::ParseIpv4(clientIp);
    if (port <= 0 || port > 65535 || metaPort <= 0 || metaPort > 65535 || !meta || !bindTo) {
        DebugPrint("List server: ListServer.INI is missing or not valid.\n");
        return false;
    }
    meta->port = uint16_t(metaPort);
    bindTo->port = uint16_t(port);
    metaserver_ = AddressBlock::Of(*meta);
    bind_ = AddressBlock::Of(*bindTo);

    // Done after the configuration checks, so a failed Start leaves the earlier listings in place.
    servers_.Empty(kIdle);
    games_.Empty(kIdle);

    // The first Tick subtracts this from TimeMs, so the caller's now must come from the same
    // millisecond clock.
    lastTick_ = now;
    // One timer at a time: a new start replaces the old one.
    platform::SetTimer(kTimerId, 1000, [this](uint32_t) { Tick(platform::TimeMs()); });
    timerRunning_ = true;
    receiveBuffer_.assign(kReceiveBufferSize, 0);
    // A failed bind is only logged and Start still returns true. The timer runs on, and the IsOpen
    // checks keep the other methods from asking for notifications.
    if (!socket_.Open(*bindTo)) {
        DebugPrint("List server: bind failed.\n");
    } else {
        socket_.Notify(platform::CurrentThreadId(), kSocketMessage);
    }
    started_ = true;
    return true;
}

void ListServerClient::Stop()
{
    if (timerRunning_) {
        platform::KillTimer(kTimerId);
        timerRunning_ = false;
    }
    queue_.clear();
    socket_.Close();
    receiveBuffer_.clear();
    started_ = false;
    lastTick_ = 0;
}

Packet* ListServerClient::NewMessage(uint32_t type, const AddressBlock& to)
{
    const std::optional<uint32_t> length = DatagramLength(type);
    Packet p;
    p.type = type;
    p.data.assign(length.value_or(0), 0);
    if (p.data.size() >= 8) {
        PutU32(p.data, 0, type);
        PutU32(p.data, 4, kProtocol);
    }
    p.address = to;
    // The packet is in the queue with sent false from here on, so SendOne may pick it up at the
    // next write event. Callers must fill in its fields before they return to the message loop.
    // The returned pointer stays valid while others are added or removed, because the queue is a
    // std::list.
    queue_.push_back(std::move(p));
    return &queue_.back();
}

Packet* ListServerClient::NewMetaserverMessage(uint32_t type) { return NewMessage(type, metaserver_); }

Packet* ListServerClient::NewServerMessage(uint32_t type)
{
    const ServerEntry* chosen =
        servers_.selectedKey < 0 ? nullptr : servers_.FindServer(uint32_t(servers_.selectedKey));
    if (!chosen) return nullptr;
    return NewMessage(type, chosen->address);
}

void ListServerClient::QueueMessage(Packet* packet)
{
    if (!packet) return;
    // Starts the repeat period at the packet's present age, while age itself runs on towards the
    // give-up limit.
    packet->sentAge = packet->age;
    packet->sent = false;
    if (socket_.IsOpen()) socket_.Notify(platform::CurrentThreadId(), kSocketMessage);
    if (packet->type == kGameListRequest) games_.state = kRequested;
    if (packet->type == kServerListRequest) servers_.state = kRequested;
}

Packet* ListServerClient::Find(uint32_t type, const AddressBlock* address)
{
    for (Packet& p : queue_)
        if (p.type == type && (!address || p.address.SameAs(*address))) return &p;
    return nullptr;
}

void ListServerClient::Discard(uint32_t type, const AddressBlock* address, const Packet* kept)
{
    for (;;) {
        Packet* found = Find(type, address);
        if (!found || found == kept) return;
        // Compares addresses, not types, so exactly the packet just found goes and the other nodes
        // stay where they are.
        queue_.remove_if([found](const Packet& p) { return &p == found; });
    }
}

void ListServerClient::OnSocketEvent(uint32_t event)
{
    switch (event & 0xFFFF) {
    case platform::kSocketRead:
        Receive();
        break;
    case platform::kSocketWrite:
        // One write event sends at most one packet. QueueMessage and the repeat in Tick therefore
        // call Notify again each time they arm one.
        SendOne();
        break;
    default:
        break;
    }
}

void ListServerClient::Receive()
{
    if (!socket_.IsOpen()) return;
    platform::Ipv4Endpoint from;
    const std::optional<size_t> got = socket_.ReceiveFrom(receiveBuffer_.data(), receiveBuffer_.size(), from);
    if (!got || *got == 0) return;
    // A result above the buffer size tells of a datagram that did not fit, so its contents are
    // incomplete.
    if (*got > receiveBuffer_.size()) {
        DebugPrintf("List server: a datagram of %zu bytes was too long and is dropped.\n", *got);
        return;
    }
    TakeDatagram(receiveBuffer_.data(), *got, AddressBlock::Of(from));
}

void ListServerClient::TakeDatagram(const uint8_t* data, size_t size, const AddressBlock& from)
{
    // The type takes the first four bytes, so anything shorter cannot be identified.
    if (!data || size < 4) return;
    const uint32_t type = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    if (type == 0) return;
    if (Find(type, &from)) return;  // the same reply is still waiting
    Packet p;
    p.type = type;
    p.address = from;
    p.received = true;
    // An unlisted type gets an empty buffer but is still queued. HandleReceived drops it before
    // reading a byte of it.
    const std::optional<uint32_t> length = DatagramLength(type);
    p.data.assign(length.value_or(0), 0);
    // A shorter datagram reads as if the rest were zero; bytes beyond the
    // type's length are ignored.
    std::copy_n(data, std::min<size_t>(size, p.data.size()), p.data.begin());
    queue_.push_back(std::move(p));
}

void ListServerClient::SendOne()
{
    for (Packet& p : queue_) {
        if (p.received || p.sent || !ClientSends(p.type)) continue;
        // A packet whose send fails keeps sent false and is tried again at a later write event,
        // while the loop goes on to the next one.
        if (socket_.SendTo(p.address.Endpoint(), p.data.data(), p.data.size())) {
            p.sent = true;
            return;
        }
    }
}

bool ListServerClient::FromExpectedSender(const Packet& p)
{
    // The server list is checked first because it must be accepted while no list server is
    // selected yet.
    if (p.type == kServerList) return p.address.SameAs(metaserver_);
    const ServerEntry* chosen =
        servers_.selectedKey < 0 ? nullptr : servers_.FindServer(uint32_t(servers_.selectedKey));
    return chosen && p.address.SameAs(chosen->address);
}

void ListServerClient::Tick(uint32_t now)
{
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 512.
    const uint32_t elapsed = now - lastTick_;
    for (auto it = queue_.begin(); it != queue_.end();) {
        Packet& p = *it;
        const uint32_t before = p.age;
        p.age += elapsed;
        bool done = false;
        if (p.received) {
            // Handling may erase the packet that follows or append new ones, so the next iterator
            // is taken only afterwards. Appended packets are reached in this same pass and also
            // get elapsed added to their age.
            done = HandleReceived(p);
        } else if (AwaitsAnswer(p.type)) {
            // Age counts from the packet's creation and repeats do not reset it, so a request ends
            // after two minutes however often it was sent.
            if (p.age > kGiveUpMs) {
                listsUpdated = true;
                if (p.type == kGameListContinue) games_.state = kContinueAbandoned;
                if (p.type == kGameListRequest) games_.state = kRequestAbandoned;
                if (p.type == kServerListContinue) servers_.state = kContinueAbandoned;
                if (p.type == kServerListRequest) servers_.state = kRequestAbandoned;
                if (p.type == kRegisterGame) host_->RegistrationTimedOut();
                done = true;
            } else {
                const uint32_t deadline = p.sentAge + kRepeatMs;
                if (before < deadline && deadline < p.age) {
                    // Moves the next deadline on by another repeat period. Clearing sent makes
                    // SendOne consider the packet again.
                    p.sentAge = p.age;
                    p.sent = false;
                    if (socket_.IsOpen()) socket_.Notify(platform::CurrentThreadId(), kSocketMessage);
                }
            }
        } else if (p.type == kKeepAlive || p.type == kGameStatus) {
            done = p.sent;
        } else {
            done = true;
        }
        // A handling may have dropped packets behind this one, never this one.
        it = done ? queue_.erase(it) : std::next(it);
    }
    lastTick_ = now;
}

bool ListServerClient::HandleReceived(Packet& p)
{
    // The cases below index d without checking its size. That holds because TakeDatagram made it
    // exactly as long as the type's entry in kTypes.
    if (!DatagramLength(p.type) || p.type == kDroppedReply) return true;
    if (!FromExpectedSender(p)) {
        DebugPrintf("List server: a reply of type %08x from an unexpected sender is dropped.\n", p.type);
        return true;
    }
    const std::vector<uint8_t>& d = p.data;
    ServerEntry* chosen =
        servers_.selectedKey < 0 ? nullptr : servers_.FindServer(uint32_t(servers_.selectedKey));
    switch (p.type) {
    case kGameRegistered:
        games_.currentKey = int32_t(U32At(d, 8));
        Discard(kRegisterGame);
        // The packet being handled is passed as the one to keep, because Tick still holds an
        // iterator to it.
        Discard(kGameRegistered, nullptr, &p);
        listsUpdated = true;
        break;
    case kServerStatus:
        if (chosen) chosen->status = d[8];
        listsUpdated = true;
        break;
    case kServerMessage:
        if (chosen) {
            CopyText(d, 13, 83, chosen->message, sizeof chosen->message);
            chosen->status = d[12];
        }
        listsUpdated = true;
        break;
    case kGameList: {
        Discard(kGameListRequest);
        uint8_t count = d[12];
        // The top bit marks a first page and empties the listing; the other seven bits are the
        // count. So 0x85 clears the list and brings five games, while 0x03 adds three to those
        // already there.
        if (count & 0x80) {
            count &= 0x7F;
            games_.Empty(kReceiving);
        }
        // Five entries of 40 bytes after a 16-byte head fill the 216 bytes of this type, so the
        // cap keeps the reads inside d whatever the count says.
        const uint8_t read = std::min<uint8_t>(count, 5);
        uint32_t lastKey = 0;
        for (uint8_t i = 0; i < read; ++i) {
            const size_t at = 16 + size_t(i) * 40;
            GameEntry& e = games_.AddGame(U32At(d, at));
            CopyText(d, at + 4, 32, e.name, sizeof e.name);
            e.maxPlayers = d[at + 36];
            e.players = d[at + 37];
            e.effectsLevel = d[at + 38];
            lastKey = e.key;
        }
        listsUpdated = true;
        // A page that is not full is the last one. Only then is the cookie taken, which
        // SendKeepAlive later returns to the server.
        if (count < 5) {
            Discard(kGameListContinue);
            cookie_ = U32At(d, 8);
            games_.state = kIdle;
        } else if (count == 5) {
            Packet* next = NewServerMessage(kGameListContinue);
            if (next) {
                // Names the last game of this page, so that the request tells where the listing
                // stopped.
                PutU32(next->data, 12, lastKey);
                QueueMessage(next);
            }
        }
        break;
    }
    case kGameUpdates: {
        Discard(kKeepAlive);
        const uint8_t count = d[12];
        // Forty entries of eight bytes after the 16-byte head end exactly at 336, the length of
        // this type.
        const uint8_t read = std::min<uint8_t>(count, 40);
        for (uint8_t i = 0; i < read; ++i) {
            const size_t at = 16 + size_t(i) * 8;
            const uint32_t key = U32At(d, at);
            GameEntry* e = games_.FindGame(key);
            if (!e) continue;
            // Removal destroys the entry e points to, so the player count may be written only in
            // the other branch.
            if (d[at + 4] & 0x80) games_.RemoveGame(key);
            else e->players = d[at + 4];
        }
        if (count != 0) listsUpdated = true;
        if (count < 40) {
            Discard(kGameUpdatesContinue);
            cookie_ = U32At(d, 8);
        } else if (count == 40) {
            QueueMessage(NewServerMessage(kGameUpdatesContinue));
        }
        break;
    }
    case kGameInfo: {
        const uint32_t key = U32At(d, 8);
        // A set top bit in the player byte or a zero flags byte takes the game off the list.
        if ((d[12] & 0x80) || d[29] == 0) {
            games_.RemoveGame(key);
        } else if (GameEntry* e = games_.FindGame(key)) {
            e->players = d[12];
            e->flags = d[29];
            CopyText(d, 13, 16, e->scenarioName, sizeof e->scenarioName);
            e->hostAddress = BlockAt(d, 32);
            // One bit for each slot: three players give (1 << 3) - 1 = 7, and eight or more give
            // 0xFF. This reply does not carry maxPlayers, so the value from the game list is used.
            e->openSlots = uint8_t(e->maxPlayers >= 8 ? 0xFF : (1u << e->maxPlayers) - 1);
            listsUpdated = true;
        }
        Discard(kGameInfoRequest);
        break;
    }
    case kHostQuery: {
        Packet* status = NewServerMessage(kGameStatus);
        if (!status) break;
        if (host_->Hosting() && games_.currentKey >= 0) {
            PutU32(status->data, 8, uint32_t(games_.currentKey));
            status->data[12] = host_->PlayerCount();
            status->data[13] = host_->OpenSlotMask();
        } else {
            // Without a hosted game the queried key is sent back with the top bit set, the same
            // mark that game updates and game info use for a removed game.
            PutU32(status->data, 8, U32At(d, 8));
            status->data[12] = 0x80;
        }
        QueueMessage(status);
        break;
    }
    case kServerList: {
        Discard(kServerListRequest);
        uint8_t count = d[8];
        if (count & 0x80) {
            count &= 0x7F;
            servers_.Empty(kReceiving);
            // Reset together with the listing, or the next request would continue from a key of
            // the earlier list.
            highestServerKey_ = 0;
        }
        // Two entries of 104 bytes after a 12-byte head make up the 220 bytes of this type.
        const uint8_t read = std::min<uint8_t>(count, 2);
        for (uint8_t i = 0; i < read; ++i) {
            const size_t at = 12 + size_t(i) * 104;
            ServerEntry& e = servers_.AddServer(U32At(d, at));
            highestServerKey_ = std::max(highestServerKey_, e.key);
            e.address = BlockAt(d, at + 4);
            CopyText(d, at + 20, 80, e.name, sizeof e.name);
            e.status = d[at + 100];
        }
        if (count < 2) {
            Discard(kServerListContinue);
            servers_.state = kIdle;
        } else if (count == 2) {
            // Never null, unlike NewServerMessage, since the metaserver's address needs no
            // selected server.
            Packet* next = NewMetaserverMessage(kServerListContinue);
            PutU32(next->data, 12, highestServerKey_);
            QueueMessage(next);
        }
        listsUpdated = true;
        break;
    }
    default:
        break;
    }
    return true;
}

void ListServerClient::SendKeepAlive(uint32_t now)
{
    if (keepAliveSent_ && now < nextKeepAlive_) return;
    keepAliveSent_ = true;
    // The wait is drawn anew each time: a draw of 9 at 20000 blocks further calls until 29000. It
    // is set before the server is looked up, so a call without a selected server uses up the
    // interval too.
    nextKeepAlive_ = now + 1000u * uint32_t(LocalRandom(7, 15));
    Packet* alive = NewServerMessage(kKeepAlive);
    if (!alive) return;
    PutU32(alive->data, 8, cookie_);
    QueueMessage(alive);
}

void ListServerClient::FlushGameStatus()
{
    for (int pass = 0; pass < 10 && !queue_.empty(); ++pass) {
        for (auto it = queue_.begin(); it != queue_.end();) {
            // Requests and unhandled replies are dropped here without effect on the listings or
            // the host.
            if (it->type != kGameStatus || it->received) {
                it = queue_.erase(it);
            } else if (!it->sent && socket_.SendTo(it->address.Endpoint(), it->data.data(), it->data.size())) {
                it = queue_.erase(it);
            } else {
                ++it;
            }
        }
        // Pauses only while something is left, so a queue emptied in the first pass costs no wait.
        if (!queue_.empty()) platform::Sleep(50);
    }
}

}  // namespace listserver
