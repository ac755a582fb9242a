// For fuzz targets whose file holds a whole map's cell block: the input
// carries the file with the cell block replaced by patches over a base
// block, and the target puts the whole file together again before its
// reader sees it. Most of a map file is its cell block (a quarter
// of a megabyte for the smallest map), and the fuzzer's own per-input work
// (copying, mutating, hashing, storing) grows with the input: with a few
// kilobytes of patches instead it is a small part of each input. The reader
// still gets every byte of a whole file, so every check it makes can be met.
// The block patched is the target's seed map's own, which the fuzzer's
// inputs mostly keep.
//
// The input, little-endian:
//   u32 H, then H bytes   the file up to its cell block (fewer if the input ends)
//   u16 R                 the number of patches (none, and no block, if the input ends)
//   R patches             u32 offset in the block (taken modulo its size), u8 n, n bytes,
//                         written on from the offset and wrapping round the block's end
//                         (a patch cut short by the input's end ends the patches)
//   the rest              the file after its cell block
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define EMBERFALL_FUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define EMBERFALL_FUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef EMBERFALL_FUZZ_POISON
#define EMBERFALL_FUZZ_POISON(p, n) ((void)(p), (void)(n))
#define EMBERFALL_FUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// The cell block of a 128 x 128 map in a file, beginning at the given
// offset: the base a target patches. Files the target's seeds descend from
// differ from it in few bytes.
inline std::vector<uint8_t> CellBlockOf(const std::vector<uint8_t>& file, size_t offset)
{
    constexpr size_t kBytes = 128 * 128 * 16;
    if (offset > file.size() || file.size() - offset < kBytes) return std::vector<uint8_t>(kBytes);
    return std::vector<uint8_t>(file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(offset + kBytes));
}

// Puts whole files together from patch inputs over one base block. The file
// lies in a buffer kept between inputs, with the buffer's bytes on either
// side of it poisoned, so the address sanitizer catches a read outside the
// file as it would in a buffer of the file's own size, without a fresh
// quarter-megabyte mapping for every input.
class CellPatchFile {
public:
    explicit CellPatchFile(std::vector<uint8_t> base) : base_(std::move(base)) {}
    CellPatchFile(const CellPatchFile&) = delete;
    CellPatchFile& operator=(const CellPatchFile&) = delete;
    ~CellPatchFile() { delete[] buffer_; }

    // The whole file the input stands for; valid until the next call.
    const uint8_t* Build(const uint8_t* data, size_t size, size_t& fileSize)
    {
        size_t at = 0;
        auto number = [&](size_t bytes, uint32_t& value) {
            if (size - at < bytes) return false;
            value = 0;
            for (size_t b = 0; b < bytes; ++b) value |= uint32_t(data[at + b]) << (8 * b);
            at += bytes;
            return true;
        };
        uint32_t headSize = 0, patches = 0;
        number(4, headSize);
        const uint8_t* head = data + at;
        const size_t headBytes = std::min(size_t(headSize), size - at);
        at += headBytes;
        const bool withBlock = number(2, patches);
        // The patches are found first, to know where the tail starts.
        const size_t firstPatch = at;
        for (uint32_t i = 0; withBlock && i < patches; ++i) {
            uint32_t offset = 0, n = 0;
            if (!number(4, offset) || !number(1, n) || size - at < n) {
                at = size;
                break;
            }
            at += n;
        }
        const size_t tailBytes = size - at;

        fileSize = headBytes + (withBlock ? base_.size() + tailBytes : 0);
        uint8_t* file = Reserve(fileSize);
        std::memcpy(file, head, headBytes);
        if (!withBlock) return file;
        uint8_t* block = file + headBytes;
        std::memcpy(block, base_.data(), base_.size());
        std::memcpy(block + base_.size(), data + at, tailBytes);
        const size_t tailAt = at;
        at = firstPatch;
        while (at < tailAt) {
            uint32_t offset = 0, n = 0;
            if (!number(4, offset) || !number(1, n) || size - at < n) break;
            for (uint32_t k = 0; k < n; ++k) block[(size_t(offset) + k) % base_.size()] = data[at + k];
            at += n;
        }
        return file;
    }

    // The patch input of a whole file whose cell block starts at the given
    // offset: the differing bytes as patches of at most 255 bytes. Empty when
    // the file holds no whole block there or differs in too many places.
    std::vector<uint8_t> Patches(const std::vector<uint8_t>& file, size_t blockOffset) const
    {
        if (blockOffset > file.size() || file.size() - blockOffset < base_.size()) return {};
        std::vector<uint8_t> out;
        auto put = [&](uint32_t value, size_t bytes) {
            for (size_t b = 0; b < bytes; ++b) out.push_back(uint8_t(value >> (8 * b)));
        };
        put(uint32_t(blockOffset), 4);
        out.insert(out.end(), file.begin(), file.begin() + std::ptrdiff_t(blockOffset));
        const size_t countAt = out.size();
        put(0, 2);
        const uint8_t* block = file.data() + blockOffset;
        uint32_t count = 0;
        for (size_t i = 0; i < base_.size();) {
            if (block[i] == base_[i]) {
                ++i;
                continue;
            }
            size_t end = i;
            // Runs a few equal bytes apart go into one patch.
            for (size_t probe = i; probe < base_.size() && probe - i < 255 && probe - end <= 5; ++probe)
                if (block[probe] != base_[probe]) end = probe;
            put(uint32_t(i), 4);
            put(uint32_t(end + 1 - i), 1);
            out.insert(out.end(), block + i, block + end + 1);
            if (++count > 0xFFFF) return {};
            i = end + 1;
        }
        out[countAt] = uint8_t(count), out[countAt + 1] = uint8_t(count >> 8);
        out.insert(out.end(), file.begin() + std::ptrdiff_t(blockOffset + base_.size()), file.end());
        return out;
    }

    // The patch input with `count` more patches of `length` bytes each, spread
    // evenly over the block, that write the block's own bytes: the same file,
    // with room for the fuzzer to change cells anywhere in place (it grows an
    // input no larger than its largest seed). An input that cannot take them
    // is given back as it was.
    std::vector<uint8_t> WithSpareRoom(const std::vector<uint8_t>& input, uint32_t count, uint32_t length) const
    {
        if (input.size() < 6 || length == 0 || length > 255) return input;
        const size_t head = size_t(input[0]) | size_t(input[1]) << 8 | size_t(input[2]) << 16 | size_t(input[3]) << 24;
        if (input.size() - 4 < head || input.size() - 4 - head < 2) return input;
        const size_t countAt = 4 + head;
        const uint32_t patches = input[countAt] | uint32_t(input[countAt + 1]) << 8;
        if (patches + count > 0xFFFF) return input;
        std::vector<uint8_t> out(input.begin(), input.begin() + std::ptrdiff_t(countAt + 2));
        out[countAt] = uint8_t(patches + count), out[countAt + 1] = uint8_t((patches + count) >> 8);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t offset = uint32_t(size_t(i) * base_.size() / count);
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(offset >> (8 * b)));
            out.push_back(uint8_t(length));
            for (uint32_t k = 0; k < length; ++k) out.push_back(base_[(size_t(offset) + k) % base_.size()]);
        }
        out.insert(out.end(), input.begin() + std::ptrdiff_t(countAt + 2), input.end());
        return out;
    }

private:
    // n bytes of a buffer kept between inputs with everything around them
    // poisoned: they start on a whole shadow granule and end at most seven
    // bytes short of the buffer's end.
    uint8_t* Reserve(size_t n)
    {
        if (n + 8 > capacity_) {
            if (buffer_) EMBERFALL_FUZZ_UNPOISON(buffer_, capacity_);
            delete[] buffer_;
            capacity_ = std::max((n + 15) & ~size_t(7), size_t(1) << 19);
            buffer_ = new uint8_t[capacity_];
        }
        const size_t start = (capacity_ - n) & ~size_t(7);
        EMBERFALL_FUZZ_UNPOISON(buffer_, capacity_);
        EMBERFALL_FUZZ_POISON(buffer_, start);
        EMBERFALL_FUZZ_POISON(buffer_ + start + n, capacity_ - start - n);
        return buffer_ + start;
    }

    std::vector<uint8_t> base_;
    uint8_t* buffer_ = nullptr;
    size_t capacity_ = 0;
};
