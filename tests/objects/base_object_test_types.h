// A small object-type table for the object-class tests: every record at its
// defaults, a few types named and shaped for the cases the tests need. It is
// installed as the program's table while it lives.
#pragma once

#include <cstring>
#include <memory>

#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"

namespace testtypes {

constexpr int kMan = ToUnderlying(ObjectTypeId::NeanderthalMale);        // tribe member, male
constexpr int kWoman = ToUnderlying(ObjectTypeId::NeanderthalFemale);      // tribe member, female, leaves remains
constexpr int kShaman = ToUnderlying(ObjectTypeId::NeanderthalShaman);     // the woman with the Fetish
constexpr int kMammoth = 15;   // large animal (footprint radius 2)
constexpr int kFlyer = 20;     // movement class 16
constexpr int kRaft = ToUnderlying(ObjectTypeId::Raft);
constexpr int kHut = ToUnderlying(ObjectTypeId::NeanderthalHut);       // structure holding three
constexpr int kCampfire = ToUnderlying(ObjectTypeId::Campfire);
constexpr int kDecaying = ToUnderlying(ObjectTypeId::Decaying);
constexpr int kSkeleton = ToUnderlying(ObjectTypeId::Skeleton);
constexpr int kSpear = ToUnderlying(ObjectTypeId::Arrow);    // projectile, never burns

class TestTypes {
public:
    TestTypes() : table_(std::make_unique<ObjectTypeTable>())
    {
        KeepDefinitionsIn(*table_, folder_.Path());
        table_->SetDefaults();
        Name(kMan, "Man", 1).TypeFlags.Sex = 1;
        ObjectType& woman = Name(kWoman, "Woman", 1);
        woman.TypeFlags.Sex = 2;
        woman.TypeFlags.LeavesCorpse = true;
        ObjectType& shaman = Name(kShaman, "Shaman", 1);
        shaman.TypeFlags.Sex = 2;
        shaman.TypeFlags.LeavesCorpse = true;
        Name(kMammoth, "Mammoth", 6).FootprintRadius = 2;
        Name(kFlyer, "Flyer", 6).MovementClass = 16;
        Name(kRaft, "Raft", 8).Capacity = 12;
        Name(kHut, "Hut", 11).Capacity = 3;
        Name(kCampfire, "Campfire", 10);
        Name(kDecaying, "Decaying", 25);
        Name(kSkeleton, "Skeleton", 25);
        Name(kSpear, "Spear", 24).TypeFlags.Flammability = 0;
        ObjectType& man = table_->Type(kMan);
        man.FoodNeeded = 3;
        man.ItemKinds[13].Ranged = true;
        man.Animations[8].ItemMask = 0b1011;
        SetObjectTypeTable(table_.get());
    }
    ~TestTypes() { SetObjectTypeTable(nullptr); }

    ObjectTypeTable& Table() { return *table_; }

private:
    TempDir folder_;

    ObjectType& Name(int type, const char* name, int category)
    {
        ObjectType& t = table_->Type(type);
        std::strncpy(t.TypeName, name, sizeof(t.TypeName) - 1);
        t.Category = uint8_t(category);
        return t;
    }

    std::unique_ptr<ObjectTypeTable> table_;
};

}  // namespace testtypes
