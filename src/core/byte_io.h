// Little-endian field-by-field reading and writing of binary records (saved
// games, scenario chunks, network messages). Never cast a buffer to a struct:
// build records through ByteWriter and take them apart through ByteReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Appends little-endian fields to a growing byte buffer.
//
// A saved game also holds what belongs to one machine alone: its player and
// view, its display's clocks and marks, its fog. The writers declare those
// values where they write them, through PerMachine; a writer made for the
// world checksum (ForChecksum) then writes zeros of the same size in their
// place, so that the checksum the machines of a network game compare counts
// every other field, a new one included, without a list of its own.
class ByteWriter {
public:
    ByteWriter() = default;
    // Writes from the start of `reuse`, keeping its storage: a buffer kept
    // between writes of the same size never grows again.
    explicit ByteWriter(std::vector<uint8_t> reuse) : buf_(std::move(reuse)) { buf_.clear(); }
    // A writer for the world checksum: the per-machine values become zero.
    static ByteWriter ForChecksum()
    {
        ByteWriter w;
        w.checksum_ = true;
        return w;
    }
    bool IsForChecksum() const { return checksum_; }
    // `v` as a saved game keeps it, with the bits `ownBits` (all by default)
    // declared one machine's own: cleared when writing the checksum.
    template <class T>
    T PerMachine(T v, T ownBits = T(~T(0))) const
    {
        return checksum_ ? T(v & T(~ownBits)) : v;
    }
    // Everything written while the returned scope lives is one machine's own.
    class [[nodiscard]] PerMachineScope {
    public:
        explicit PerMachineScope(ByteWriter& w) : w_(w) { ++w_.ownDepth_; }
        ~PerMachineScope() { --w_.ownDepth_; }
        PerMachineScope(const PerMachineScope&) = delete;
        PerMachineScope& operator=(const PerMachineScope&) = delete;

    private:
        ByteWriter& w_;
    };
    PerMachineScope PerMachinePart() { return PerMachineScope(*this); }

    void U8(uint8_t v) { buf_.push_back(Counted(v)); }
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void I8(int8_t v) { U8(uint8_t(v)); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        if (checksum_ && ownDepth_ > 0) Zeros(n);
        else buf_.insert(buf_.end(), p, p + n);
    }
    void Zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // Writes `text` into a field of exactly `field` bytes, cut to field-1
    // characters and padded with zeros, so the field always ends in a zero.
    void FixedString(const std::string& text, size_t field)
    {
        if (field == 0) return;
        size_t n = text.size() < field - 1 ? text.size() : field - 1;
        Bytes(text.data(), n);
        Zeros(field - n);
    }
    // Overwrites a u32 written earlier (sizes known only after the body).
    void PatchU32(size_t offset, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) buf_.at(offset + i) = uint8_t(v >> (8 * i));
    }

    size_t Size() const { return buf_.size(); }
    const std::vector<uint8_t>& Data() const { return buf_; }
    std::vector<uint8_t> Take() { return std::move(buf_); }

private:
    uint8_t Counted(uint8_t v) const { return checksum_ && ownDepth_ > 0 ? 0 : v; }

    std::vector<uint8_t> buf_;
    bool checksum_ = false;
    int ownDepth_ = 0;
};

// Reads little-endian fields from a byte range. The first read past the end
// marks the reader failed; from then on every read gives zero and nothing
// advances, so a caller may read a whole record and test Ok() once.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    uint8_t U8() { uint8_t v = 0; Read(&v, 1); return v; }
    uint16_t U16() { uint8_t b[2] = {}; Read(b, 2); return uint16_t(b[0] | (b[1] << 8)); }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Read(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    int8_t I8() { return int8_t(U8()); }
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    bool Bytes(void* out, size_t n) { return Read(out, n); }
    bool Skip(size_t n)
    {
        if (!ok_ || n > size_ - pos_) { ok_ = false; return false; }
        pos_ += n;
        return true;
    }
    // Reads a field of `field` bytes holding a zero-terminated string; the
    // result ends inside the field even when the field holds no zero.
    std::string FixedString(size_t field)
    {
        if (!ok_ || field > size_ - pos_) { ok_ = false; return {}; }
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        size_t n = 0;
        while (n < field && p[n] != '\0') ++n;
        pos_ += field;
        return std::string(p, n);
    }

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
    const uint8_t* Current() const { return data_ + pos_; }

private:
    bool Read(void* out, size_t n)
    {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            std::memset(out, 0, n);
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};
