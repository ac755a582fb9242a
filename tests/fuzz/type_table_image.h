// The object-type table's records as a table made them once: putting them
// back before each input costs a copy, where a Reset runs every type's
// set-up again.
#pragma once

#include "objects/object_type_table.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class TypeTableImage {
public:
    explicit TypeTableImage(const ObjectTypeTable& made) : bytes_(Bytes(made)) {}

    // Gives `table` the records of the table the image was taken from.
    void RestoreTo(ObjectTypeTable& table) const
    {
        const uint8_t* from = bytes_.data();
        Each(table, [&](auto& records) {
            std::memcpy(&records, from, sizeof records);
            from += sizeof records;
        });
    }

    // Every record of `table` as bytes, in the table's order.
    static std::vector<uint8_t> Bytes(const ObjectTypeTable& table)
    {
        std::vector<uint8_t> bytes;
        Each(table, [&](const auto& records) {
            const auto* b = reinterpret_cast<const uint8_t*>(&records);
            bytes.insert(bytes.end(), b, b + sizeof records);
        });
        return bytes;
    }

private:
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
