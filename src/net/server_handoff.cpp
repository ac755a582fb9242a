/*
 * Turns the records that the game and server processes exchange into fixed-size byte blocks and
 * back. Writers refuse an address that would not fit and fill the unused end with zeros. Readers
 * check size and length first and assign the members last, so a refused block changes nothing.
 */
#include "net/server_handoff.h"

#include "core/byte_io.h"

std::vector<uint8_t> ServerHandoffBlock::Write() const
{
    if (address.size() > kServerHandoffMaxAddress) return {};
    ByteWriter w;
    w.U32(uint32_t(address.size()));
    w.Bytes(address.data(), address.size());
    std::vector<uint8_t> table = slots.Write();
    w.Bytes(table.data(), table.size());
    w.U8(statusWindow ? 1 : 0);
    w.U32(mapCode);
    std::vector<uint8_t> block = w.Take();
    block.resize(kServerHandoffSize, 0);
    return block;
}

bool ServerHandoffBlock::Read(const uint8_t* data, size_t size)
{
    if (data == nullptr || size != kServerHandoffSize) return false;
    ByteReader r(data, size);
    uint32_t n = r.U32();
    if (n > kServerHandoffMaxAddress) return false;
    std::vector<uint8_t> addr(n);
    if (n > 0) r.Bytes(addr.data(), n);
    SessionSlotTable table;
    // The table follows the address directly: with n = 20 it covers bytes 24 to 4231 and the flag
    // is byte 4232. The limit on n keeps that range inside the block. The table is parsed from its
    // own pointer, so r must skip the same bytes afterwards.
    if (!table.Read(data + 4 + n, kSlotTableSize)) return false;
    r.Skip(kSlotTableSize);
    uint8_t flag = r.U8();
    uint32_t code = r.U32();
    if (!r.Ok()) return false;
    address = std::move(addr);
    slots = std::move(table);
    statusWindow = flag != 0;
    mapCode = code;
    return true;
}

std::vector<uint8_t> HostedSessionNote::Write() const
{
    if (address.size() > kHostedSessionMaxAddress) return {};
    ByteWriter w;
    for (uint32_t part : parts) w.U32(part);
    w.U16(uint16_t(address.size()));
    w.Bytes(address.data(), address.size());
    std::vector<uint8_t> note = w.Take();
    note.resize(kHostedSessionNoteSize, 0);
    return note;
}

bool HostedSessionNote::Read(const uint8_t* data, size_t size)
{
    if (data == nullptr || size != kHostedSessionNoteSize) return false;
    ByteReader r(data, size);
    std::array<uint32_t, 11> read{};
    for (uint32_t& part : read) part = r.U32();
    const uint16_t n = r.U16();
    if (n > kHostedSessionMaxAddress || !r.Ok()) return false;
    parts = read;
    // The text starts at byte 46, so the longest one, 82 characters, ends exactly at byte 128.
    address.assign(reinterpret_cast<const char*>(data) + 11 * 4 + 2, n);
    return true;
}
