/*
 * Keeps the slot table of a network session and converts it, the player data and the slot requests
 * to and from fixed-layout bytes. A new player enters the table through PlaceNewPlayer and later
 * changes come through ApplySlotRequestToTable; both take start positions from
 * ChooseStartPosition, which looks at what the other slots hold at that moment. Slots 1 to 8 are
 * the ones searched, filled and described, while slot 0 is only carried through reading and
 * writing. Each record's write order must match its read order.
 */
#include "net/session_slots.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "net/connection_kind_id.h"
#include "world/race_id.h"
#include "world/religion_id.h"

namespace {

// A text from a peer keeps at most field - 1 characters, so it always ends
// inside its field when written back.
std::string ReadText(ByteReader& r, size_t field)
{
    std::string s = r.FixedString(field);
    if (s.size() > field - 1) s.resize(field - 1);
    return s;
}

// The fields add up to 424 bytes: 4 + 200 + 4 * 4 + 2 + 200 + 2. ReadSlot must take them in the
// same order, or everything after a mismatch shifts.
void WriteSlot(ByteWriter& w, const PlayerSlot& s)
{
    w.U32(s.playerId);
    w.FixedString(s.name, kSlotNameField);
    w.I32(s.race);
    w.I32(s.religion);
    w.I32(s.startPosition);
    w.I32(s.slotNumber);
    w.U8(s.computer);
    w.U8(s.host);
    w.FixedString(s.text, kSlotTextField);
    w.Zeros(2);
}

void ReadSlot(ByteReader& r, PlayerSlot& s)
{
    s.playerId = r.U32();
    s.name = ReadText(r, kSlotNameField);
    s.race = r.I32();
    s.religion = r.I32();
    s.startPosition = r.I32();
    s.slotNumber = r.I32();
    s.computer = r.U8();
    s.host = r.U8();
    s.text = ReadText(r, kSlotTextField);
    r.Skip(2);
}

// Races and religions a slot may hold; anything else from a peer becomes the
// default the session gives a player without data.
int32_t SaneRace(int32_t race) { return race >= -1 && race <= 4 ? race : ToUnderlying(RaceId::Cromagnon); }
int32_t SaneReligion(int32_t religion)
{
    // -1, the value of an empty slot, passes unchanged.
    return religion >= -1 && religion <= ReligionId::Sky ? religion : ToUnderlying(ReligionId::Sky);
}

}  // namespace

// Nine slots take 3816 bytes, the three texts 364 and the remaining fields with their padding 28:
// together the 4208 that Read insists on.
std::vector<uint8_t> SessionSlotTable::Write() const
{
    ByteWriter w;
    for (const PlayerSlot& s : slots) WriteSlot(w, s);
    w.FixedString(gameName, kGameNameField);
    w.FixedString(secondName, kGameNameField);
    w.FixedString(scenario, kScenarioField);
    w.I32(clients);
    w.I32(maxClients);
    w.U8(startRequest);
    w.Zeros(3);
    w.I32(options);
    w.U32(openMask);
    w.U8(updated);
    w.U8(effectsLevel);
    w.Zeros(2);
    w.I32(reserved);
    return w.Take();
}

bool SessionSlotTable::Read(const uint8_t* data, size_t size)
{
    if (!data || size != kSlotTableSize) return false;
    SessionSlotTable t;
    ByteReader r(data, size);
    for (PlayerSlot& s : t.slots) ReadSlot(r, s);
    t.gameName = ReadText(r, kGameNameField);
    t.secondName = ReadText(r, kGameNameField);
    t.scenario = ReadText(r, kScenarioField);
    t.clients = r.I32();
    t.maxClients = r.I32();
    t.startRequest = r.U8();
    r.Skip(3);
    t.options = r.I32();
    t.openMask = r.U32();
    t.updated = r.U8();
    t.effectsLevel = r.U8();
    r.Skip(2);
    t.reserved = r.I32();
    // Passes only if the fields used up exactly the whole record. The parsed copy replaces this
    // table after the test, so a failed read leaves no half-filled slots.
    if (!r.Ok() || r.Remaining() != 0) return false;
    *this = std::move(t);
    return true;
}

uint32_t SessionSlotTable::OpenSlotMask() const
{
    uint32_t mask = 0;
    // Bit i stands for slot i + 1: with maxClients 4 and only slot 2 occupied, bits 0, 2 and 3 are
    // set and the mask is 13. A maxClients of zero or less gives 0.
    for (int i = 0; i < 8 && i < maxClients; ++i) {
        const PlayerSlot& s = slots[size_t(i + 1)];
        if (!s.HasPlayer() && !s.computer) mask |= 1u << i;
    }
    return mask;
}

int32_t SessionSlotTable::StartPositionCount() const
{
    if (scenario.size() < 6) return 0;
    int32_t n = 0;
    // Digits count from index 5 up to the first other character, so "abcde12x" gives 12. The test
    // on n stops a long run of digits: n never exceeds 9999 and cannot overflow.
    for (size_t i = 5; i < scenario.size() && scenario[i] >= '0' && scenario[i] <= '9' && n < 1000; ++i)
        n = n * 10 + (scenario[i] - '0');
    return n;
}

int SessionSlotTable::FindPlayerSlot(uint32_t playerId) const
{
    // Empty slots carry kNoPlayer as their id, so without this test the search would return the
    // first empty slot as a match.
    if (playerId == kNoPlayer) return -1;
    for (int i = 1; i < kSessionSlots; ++i)
        if (slots[size_t(i)].playerId == playerId) return i;
    return -1;
}

std::vector<uint8_t> SessionPlayerData::Write() const
{
    ByteWriter w;
    w.I32(race);
    w.I32(religion);
    w.I32(colour);
    w.U32(host);
    return w.Take();
}

bool SessionPlayerData::Read(const uint8_t* data, size_t size)
{
    // The fields go straight into the members, so the size must be settled first. Empty player
    // data is refused here too, which makes PlaceNewPlayer fall back to its defaults.
    if (!data || size != kPlayerDataSize) return false;
    ByteReader r(data, size);
    race = r.I32();
    religion = r.I32();
    colour = r.I32();
    host = r.U32();
    return r.Ok();
}

std::vector<uint8_t> SlotRequest::Write() const
{
    ByteWriter w;
    for (uint8_t c : change) w.U8(c);
    // Pads the nine change bytes to 12, where the races start; 12 + 36 + 36 + 200 gives the 284
    // bytes of the record.
    w.Zeros(3);
    for (int32_t v : race) w.I32(v);
    for (int32_t v : religion) w.I32(v);
    w.FixedString(text, kSlotTextField);
    return w.Take();
}

bool SlotRequest::Read(const uint8_t* data, size_t size)
{
    if (!data || size != kSlotRequestSize) return false;
    ByteReader r(data, size);
    SlotRequest q;
    for (uint8_t& c : q.change) c = r.U8();
    r.Skip(3);
    for (int32_t& v : q.race) v = r.I32();
    for (int32_t& v : q.religion) v = r.I32();
    q.text = ReadText(r, kSlotTextField);
    if (!r.Ok() || r.Remaining() != 0) return false;
    *this = std::move(q);
    return true;
}

int32_t ChooseStartPosition(const SessionSlotTable& table, int slot, const std::function<uint32_t()>& draw)
{
    const int32_t n = table.StartPositionCount();
    if (n < 1) return 0;
    std::vector<int32_t> free;
    for (int32_t p = 1; p <= n; ++p) {
        bool taken = false;
        // The slot being placed is left out, so its own present position counts as free for it.
        for (int i = 1; i < kSessionSlots && !taken; ++i)
            taken = i != slot && table.slots[size_t(i)].startPosition == p;
        if (!taken) free.push_back(p);
    }
    if (free.empty()) return 0;
    // With four positions and 1 and 3 taken, free holds 2 and 4; a draw of 7 gives index 1,
    // position 4. The empty case has returned already, so the modulo never divides by zero.
    return free[draw() % free.size()];
}

bool ApplySlotRequestToTable(SessionSlotTable& table, uint32_t playerId, const SlotRequest& request,
                             const std::string& computerName, const std::function<uint32_t()>& draw)
{
    const int own = table.FindPlayerSlot(playerId);
    if (own < 0) return false;
    // The right to change other slots comes from the table's own record of the player, not from
    // anything in the request.
    const bool host = table.slots[size_t(own)].host != 0;
    bool applied = false;
    for (int j = 1; j < kSessionSlots; ++j) {
        if (!request.change[size_t(j)]) continue;
        if (j != own && !host) {
            DebugPrintf("Slot request for slot %i from a player who does not host: refused.\n", j);
            continue;
        }
        PlayerSlot& s = table.slots[size_t(j)];
        applied = true;
        // A request never displaces a player: the slot keeps its race, religion and position, and
        // only the computer flag is cleared.
        if (s.HasPlayer()) {
            s.computer = 0;
        } else if (request.race[size_t(j)] < 0 || request.race[size_t(j)] > 4) {
            // A race outside 0 to 4, such as the default -1, takes the computer player out and
            // leaves the slot open. The other fields stay as they were.
            s.computer = 0;
        } else {
            s.computer = 1;
            s.name = computerName.substr(0, kSlotNameField - 1);
            s.race = request.race[size_t(j)];
            s.religion = SaneReligion(request.religion[size_t(j)]);
            s.slotNumber = 1;
            s.startPosition = 0;
            // The choice is written to the table at once, so a further computer player added by
            // the same request sees this position as taken.
            s.startPosition = ChooseStartPosition(table, j, draw);
        }
    }
    // The text always goes to the sender's own slot, even when every slot change was refused. An
    // empty text leaves the old one in place.
    if (!request.text.empty()) {
        table.slots[size_t(own)].text = request.text;
        applied = true;
    }
    return applied;
}

void DescribePlayerSlots(const SessionSlotTable& table, uint32_t ownPlayer, SessionPlayerSlots& out)
{
    for (int i = 1; i < kSessionSlots; ++i) {
        const PlayerSlot& s = table.slots[size_t(i)];
        SessionPlayerSlot& slot = out.slots[i];
        slot.human = s.HasPlayer();
        // A player takes precedence, so a slot is never reported as both human and computer.
        slot.computer = !slot.human && s.computer != 0;
        slot.startPosition = s.startPosition;
        slot.race = s.race;
        slot.religion = s.religion;
    }
    out.localSlot = table.FindPlayerSlot(ownPlayer);
}

int PlaceNewPlayer(SessionSlotTable& table, uint32_t playerId, const std::string& name,
                   const std::vector<uint8_t>& playerData, const std::function<uint32_t()>& draw)
{
    SessionPlayerData pd;
    int preferred = 1;
    int32_t race = ToUnderlying(RaceId::Cromagnon), religion = ToUnderlying(ReligionId::Sky);
    uint8_t host = 0;
    // Data of the wrong size does not turn the player away: it enters with the default race and
    // religion, without the host flag, and the search starts at slot 1.
    if (pd.Read(playerData.data(), playerData.size())) {
        race = SaneRace(pd.race);
        religion = SaneReligion(pd.religion);
        preferred = pd.colour >= 0 && pd.colour < 8 ? pd.colour + 1 : 1;
        host = pd.host ? 1 : 0;
    }
    for (int k = 0; k < 8; ++k) {
        // Visits each of the slots 1 to 8 once, wrapping after 8: a colour of 5 prefers slot 6,
        // and the order is 6, 7, 8, 1, 2, 3, 4, 5.
        const int i = (preferred - 1 + k) % 8 + 1;
        PlayerSlot& s = table.slots[size_t(i)];
        if (s.HasPlayer() || s.computer) continue;
        // A freed slot still holds what its last player left there (name,
        // text, host flag): the newcomer starts from an empty slot, so that
        // nothing of another player is shown as its own.
        s.Clear();
        s.playerId = playerId;
        if (!name.empty()) s.name = name.substr(0, kSlotNameField - 1);
        s.race = race;
        s.religion = religion;
        s.slotNumber = i;
        s.host = host;
        s.startPosition = 0;
        s.startPosition = ChooseStartPosition(table, i, draw);
        return i;
    }
    return -1;
}

std::vector<uint8_t> MakeSessionAddress(int kind, const std::string& element)
{
    ByteWriter w;
    w.U32(uint32_t(kind));
    w.Bytes(element.data(), element.size());
    w.U8(0);
    return w.Take();
}

bool ReadSessionAddress(const std::vector<uint8_t>& address, int& kind, std::string& element)
{
    // Five bytes are the least possible: the kind and the zero of an empty text. The final zero
    // also guarantees that the length search below stops inside the vector; a zero earlier in the
    // text ends the element there.
    if (address.size() < 5 || address.back() != 0) return false;
    ByteReader r(address);
    const uint32_t k = r.U32();
    // Compared while still unsigned, so a huge value cannot turn into a negative kind. The outputs
    // are set only after this test.
    if (k > uint32_t(ToUnderlying(ConnectionKindId::Lan))) return false;
    const char* text = reinterpret_cast<const char*>(address.data() + 4);
    element.assign(text, std::char_traits<char>::length(text));
    kind = int(k);
    return true;
}
