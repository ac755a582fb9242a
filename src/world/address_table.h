// A table of values by an object's address, for the lists' indexes: one
// open-addressed array, so that a look-up reads the entry at the address's
// home place or the few after it, where a node-based map first reads a
// bucket and then a node elsewhere. Only searched, never walked, so the
// order of the addresses never reaches the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Key is a pointer type; the null pointer is never a key. Found values stay
// where they are until the next Put or Erase.
template <class Key, class Value>
class AddressTable {
public:
    // The key's value, null when the key is not held.
    Value* Find(Key key)
    {
        if (cells_.empty()) return nullptr;
        for (size_t at = Home(key);; at = (at + 1) & mask_) {
            Cell& cell = cells_[at];
            if (cell.key == key) return &cell.value;
            if (!cell.key) return nullptr;
        }
    }
    const Value* Find(Key key) const { return const_cast<AddressTable*>(this)->Find(key); }

    // Sets the key's value, adding the key when missing.
    void Put(Key key, const Value& value)
    {
        if ((size_ + 1) * 2 > cells_.size()) Grow();
        size_t at = Home(key);
        while (cells_[at].key && cells_[at].key != key) at = (at + 1) & mask_;
        if (!cells_[at].key) ++size_;
        cells_[at] = Cell{key, value};
    }

    // Takes the key out; a key not held is ignored.
    void Erase(Key key)
    {
        if (cells_.empty()) return;
        size_t at = Home(key);
        while (cells_[at].key != key) {
            if (!cells_[at].key) return;
            at = (at + 1) & mask_;
        }
        // The entries after the gap that may stand in it move back, so that
        // every entry stays reachable from its home place without a mark.
        for (size_t next = (at + 1) & mask_; cells_[next].key; next = (next + 1) & mask_) {
            const size_t home = Home(cells_[next].key);
            if (((next - home) & mask_) >= ((next - at) & mask_)) {
                cells_[at] = cells_[next];
                at = next;
            }
        }
        cells_[at].key = nullptr;
        --size_;
    }

    size_t Size() const { return size_; }

    void Clear()
    {
        for (Cell& cell : cells_) cell.key = nullptr;
        size_ = 0;
    }

private:
    struct Cell {
        Key key = nullptr;
        Value value{};
    };

    // Multiplying spreads addresses that differ only in their low bits (the
    // objects of one allocation run) over the whole array.
    size_t Home(Key key) const
    {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    // Twice the room (at least 64 places), keeping at most half the places
    // full, so a search meets an empty place within a few.
    void Grow()
    {
        std::vector<Cell> old = std::move(cells_);
        const size_t capacity = old.empty() ? 64 : old.size() * 2;
        cells_.assign(capacity, Cell{});
        mask_ = capacity - 1;
        shift_ = 64 - __builtin_ctzll(uint64_t(capacity));
        size_ = 0;
        for (const Cell& cell : old)
            if (cell.key) Put(cell.key, cell.value);
    }

    std::vector<Cell> cells_;
    size_t size_ = 0;
    size_t mask_ = 0;
    int32_t shift_ = 64;
};
