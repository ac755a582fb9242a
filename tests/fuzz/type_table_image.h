// The object-type table's records as a table made them once: putting them
// back before each input costs a copy, where a Reset runs every type's
// set-up again.
#pragma once

#include "objects/object_type_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class TypeTableImage {
public:
    explicit TypeTableImage(const ObjectTypeTable& made)
    {
        Each(made, [&](const auto& records) {
            const auto* b = reinterpret_cast<const uint8_t*>(&records);
            bytes_.insert(bytes_.end(), b, b + sizeof records);
        });
    }

    // Gives `table` the records of the table the image was taken from.
    void RestoreTo(ObjectTypeTable& table) const
    {
        const uint8_t* from = bytes_.data();
        Each(table, [&](auto& records) {
            std::memcpy(&records, from, sizeof records);
            from += sizeof records;
        });
    }

    // What `table` holds, as bytes that are equal exactly when the records
    // are equal by value: each record gives the number of its value among
    // the values that record has shown so far in this process. (The
    // records' own bytes will not do: the gaps between their fields hold
    // whatever the record they were last assigned from held.)
    static std::vector<uint8_t> Bytes(const ObjectTypeTable& table)
    {
        static Seen<ObjectType, kObjectTypeCount> types;
        static Seen<HexItemRecord, kHexItemCount> items;
        static Seen<RitualRecord, kRitualCount> rituals;
        std::vector<uint8_t> bytes;
        types.Add(table.Types, bytes);
        items.Add(table.HexItems, bytes);
        rituals.Add(table.Rituals, bytes);
        const auto* offsets = reinterpret_cast<const uint8_t*>(&table.HeldObjectOffsets);
        bytes.insert(bytes.end(), offsets, offsets + sizeof table.HeldObjectOffsets);
        return bytes;
    }

private:
    template <class Record, size_t kCount>
    struct Seen {
        std::vector<Record> values[kCount];

        void Add(const Record (&records)[kCount], std::vector<uint8_t>& bytes)
        {
            for (size_t i = 0; i < kCount; ++i) {
                const size_t id = size_t(std::find(values[i].begin(), values[i].end(), records[i]) - values[i].begin());
                if (id == values[i].size()) values[i].push_back(records[i]);
                bytes.push_back(uint8_t(id));
                bytes.push_back(uint8_t(id >> 8));
            }
        }
    };

    template <class Table, class Visit>
    static void Each(Table& table, Visit visit)
    {
        static_assert(std::is_trivially_copyable_v<ObjectType> && std::is_trivially_copyable_v<HexItemRecord> &&
                      std::is_trivially_copyable_v<RitualRecord>);
        visit(table.Types);
        visit(table.HeldObjectOffsets);
        visit(table.HexItems);
        visit(table.Rituals);
    }

    std::vector<uint8_t> bytes_;
};
