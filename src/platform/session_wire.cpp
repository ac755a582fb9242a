/*
 * Turns session frames, probes and probe replies into bytes and back. Out appends each value to a
 * growing vector; In walks a borrowed buffer and remembers its first failure, so the decoders read
 * field after field and test the outcome once at the end. Each Encode function and its Decode
 * partner must name the same fields in the same order and with the same limits, since nothing on
 * the wire labels a field. WriteDesc and ReadDesc hold the part shared by JoinAccepted, Desc and
 * the probe reply.
 */
#include "platform/session_wire.h"

#include <cstring>

namespace platform {

namespace {

// U32 sends the low byte first, so 0x51534645 leaves as 45 46 53 51, which reads EFSQ in a packet
// dump.
constexpr uint32_t kProbeMagic = 0x51534645;  // "EFSQ"
constexpr uint32_t kReplyMagic = 0x52534645;  // "EFSR"

class Out {
public:
    void U8(uint8_t v) { b_.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void Raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const uint8_t*>(p);
        b_.insert(b_.end(), c, c + n);
    }
    void Guid(const SessionGuid& g) { Raw(g.data(), g.size()); }
    // Cuts a long string to max bytes instead of failing, so the length always passes the same
    // limit in In::Text. The length takes 16 bits, so max must stay below 65536.
    void Text(const std::string& s, size_t max)
    {
        const size_t n = s.size() < max ? s.size() : max;
        U16(uint16_t(n));
        Raw(s.data(), n);
    }
    // The length takes 32 bits because the data limits do not fit in 16: kPlayerDataMax is 65536,
    // one more than a uint16_t holds.
    void Blob(const std::vector<uint8_t>& d, size_t max)
    {
        const size_t n = d.size() < max ? d.size() : max;
        U32(uint32_t(n));
        Raw(d.data(), n);
    }
    std::vector<uint8_t> Take() { return std::move(b_); }

private:
    std::vector<uint8_t> b_;
};

// Fails on the first read past the end; every later read gives zero.
class In {
public:
    In(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && pos_ == n_; }
    uint8_t U8() { uint8_t v = 0; Raw(&v, 1); return v; }
    uint16_t U16() { uint8_t b[2] = {}; Raw(b, 2); return uint16_t(b[0] | (b[1] << 8)); }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Raw(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    void Guid(SessionGuid& g) { Raw(g.data(), g.size()); }
    std::string Text(size_t max)
    {
        const size_t n = U16();
        // pos_ never passes n_, so n_ - pos_ cannot wrap below zero, whereas pos_ + n could
        // overflow. The test comes before the string is built, so a false length allocates
        // nothing.
        if (!ok_ || n > max || n > n_ - pos_) return Fail(), std::string();
        std::string s(reinterpret_cast<const char*>(p_ + pos_), n);
        if (s.find('\0') != std::string::npos) return Fail(), std::string();
        pos_ += n;
        return s;
    }
    std::vector<uint8_t> Blob(size_t max)
    {
        const size_t n = U32();
        if (!ok_ || n > max || n > n_ - pos_) return Fail(), std::vector<uint8_t>();
        std::vector<uint8_t> d(p_ + pos_, p_ + pos_ + n);
        pos_ += n;
        return d;
    }
    void Fail() { ok_ = false; }

private:
    // A failed read zeroes the target and leaves pos_ alone. Callers therefore get defined values
    // without testing each read, and the cleared ok_ makes the final check fail.
    void Raw(void* out, size_t n)
    {
        if (!ok_ || n > n_ - pos_) {
            ok_ = false;
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, p_ + pos_, n);
        pos_ += n;
    }
    // Borrowed, not copied: the caller's buffer must stay alive while the reader is in use.
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Takes 62 bytes plus the name, so at most 317. With the magic and nonce of a reply that makes
// 325, the value of kProbeReplyMax; a new field here must be added there too. hostAddress is not
// sent.
void WriteDesc(Out& o, const SessionDesc& d)
{
    o.U32(d.flags);
    o.Guid(d.instance);
    o.Guid(d.application);
    o.U32(d.maxPlayers);
    o.U32(d.currentPlayers);
    o.Text(d.name, kSessionNameMax);
    for (uint32_t u : d.user) o.U32(u);
}

void ReadDesc(In& in, SessionDesc& d)
{
    d.flags = in.U32();
    in.Guid(d.instance);
    in.Guid(d.application);
    d.maxPlayers = in.U32();
    d.currentPlayers = in.U32();
    d.name = in.Text(kSessionNameMax);
    for (uint32_t& u : d.user) u = in.U32();
    // The address does not travel, so an old one left in a reused description is dropped here.
    d.hostAddress.clear();
}

}  // namespace

std::vector<uint8_t> EncodeFrame(const TransportFrame& f)
{
    Out o;
    o.U8(uint8_t(f.kind));
    switch (f.kind) {
    case FrameKind::JoinRequest: o.Guid(f.guidA); o.Guid(f.guidB); break;
    case FrameKind::CreatePlayer: o.U32(f.tag); o.Text(f.name, kPlayerNameMax); o.Blob(f.data, kPlayerDataMax); break;
    case FrameKind::DestroyPlayer:
    case FrameKind::PlayerDestroyed: o.U32(f.id); break;
    case FrameKind::SetPlayerData:
    case FrameKind::PlayerData: o.U32(f.id); o.Blob(f.data, kPlayerDataMax); break;
    case FrameKind::Send:
    case FrameKind::Deliver: o.U32(f.from); o.U32(f.to); o.Blob(f.data, kSessionPayloadMax); break;
    case FrameKind::JoinAccepted: {
        WriteDesc(o, f.desc);
        // Players past the limit are left out and the count written is the reduced one, so the
        // reader finds exactly as many entries as announced.
        const size_t n = f.players.size() < kFramePlayersMax ? f.players.size() : kFramePlayersMax;
        o.U32(uint32_t(n));
        for (size_t i = 0; i < n; ++i) {
            const WirePlayer& p = f.players[i];
            o.U32(p.id);
            o.U8(p.server);
            o.Text(p.name, kPlayerNameMax);
            o.Blob(p.data, kPlayerDataMax);
        }
        break;
    }
    case FrameKind::JoinRefused: o.U32(f.reason); break;
    case FrameKind::PlayerCreated:
        o.U32(f.tag);
        o.U32(f.id);
        o.U8(f.server);
        o.Text(f.name, kPlayerNameMax);
        o.Blob(f.data, kPlayerDataMax);
        break;
    case FrameKind::Desc: WriteDesc(o, f.desc); break;
    }
    return o.Take();
}

bool DecodeFrame(const uint8_t* data, size_t size, TransportFrame& f)
{
    if (!data || size == 0) return false;
    In in(data, size);
    // Clears whatever an earlier decode left, so fields that this kind does not carry hold their
    // defaults. After a false return the frame may be partly filled.
    f = TransportFrame{};
    f.kind = FrameKind(in.U8());
    switch (f.kind) {
    case FrameKind::JoinRequest: in.Guid(f.guidA); in.Guid(f.guidB); break;
    case FrameKind::CreatePlayer:
        f.tag = in.U32();
        f.name = in.Text(kPlayerNameMax);
        f.data = in.Blob(kPlayerDataMax);
        break;
    case FrameKind::DestroyPlayer:
    case FrameKind::PlayerDestroyed: f.id = in.U32(); break;
    case FrameKind::SetPlayerData:
    case FrameKind::PlayerData:
        f.id = in.U32();
        f.data = in.Blob(kPlayerDataMax);
        break;
    case FrameKind::Send:
    case FrameKind::Deliver:
        f.from = in.U32();
        f.to = in.U32();
        f.data = in.Blob(kSessionPayloadMax);
        break;
    case FrameKind::JoinAccepted: {
        ReadDesc(in, f.desc);
        const uint32_t n = in.U32();
        if (n > kFramePlayersMax) return false;
        // Stops at the first failed read, so a short frame that announces 64 players does not add
        // 64 blank entries.
        for (uint32_t i = 0; i < n && in.Ok(); ++i) {
            WirePlayer p;
            p.id = in.U32();
            p.server = in.U8();
            p.name = in.Text(kPlayerNameMax);
            p.data = in.Blob(kPlayerDataMax);
            f.players.push_back(std::move(p));
        }
        break;
    }
    case FrameKind::JoinRefused: f.reason = in.U32(); break;
    case FrameKind::PlayerCreated:
        f.tag = in.U32();
        f.id = in.U32();
        f.server = in.U8();
        f.name = in.Text(kPlayerNameMax);
        f.data = in.Blob(kPlayerDataMax);
        break;
    case FrameKind::Desc: ReadDesc(in, f.desc); break;
    default: return false;
    }
    // Catches every failed read above in one place, along with bytes left over after the last
    // field.
    return in.AtEnd();
}

std::vector<uint8_t> EncodeProbe(const SessionGuid& application, uint32_t nonce)
{
    Out o;
    o.U32(kProbeMagic);
    o.Guid(application);
    o.U32(nonce);
    std::vector<uint8_t> probe = o.Take();
    // The fields fill 24 bytes; the remaining 301 of the 325 become zero.
    probe.resize(kProbeSize, 0);
    return probe;
}

bool DecodeProbe(const uint8_t* data, size_t size, SessionGuid& application, uint32_t& nonce)
{
    if (!data) return false;
    In in(data, size);
    // A buffer shorter than four bytes reads as 0, which differs from the magic, so it is refused
    // here as well.
    if (in.U32() != kProbeMagic) return false;
    in.Guid(application);
    nonce = in.U32();
    // The outputs are already written by now; callers must use them only when the result is true.
    if (!in.Ok() || size != kProbeSize) return false;
    for (size_t at = 4 + 16 + 4; at < size; ++at)
        if (data[at] != 0) return false;
    return true;
}

std::vector<uint8_t> EncodeProbeReply(uint32_t nonce, const SessionDesc& desc)
{
    Out o;
    o.U32(kReplyMagic);
    o.U32(nonce);
    WriteDesc(o, desc);
    return o.Take();
}

bool DecodeProbeReply(const uint8_t* data, size_t size, uint32_t& nonce, SessionDesc& desc)
{
    if (!data) return false;
    In in(data, size);
    if (in.U32() != kReplyMagic) return false;
    nonce = in.U32();
    ReadDesc(in, desc);
    return in.AtEnd();
}

}  // namespace platform
