// Objects for the world tests: they answer the list links as stat-bearing
// objects do, and the few object operations the world code asks, from plain
// fields the tests set.
#pragma once

#include "objects/base_object.h"

// An object that answers the object-list and player-list links, as the
// stat-bearing objects do. Counts its destruction.
class ListedObject : public BaseObject {
public:
    // The key is assigned in the body because DrawKey belongs to the base class and cannot stand
    // in this initializer list. freed may be null; when it is given, the counter must outlive the
    // object, since the destructor writes through it.
    explicit ListedObject(int32_t key = 0, int* freed = nullptr) : freed_(freed) { DrawKey = key; }
    ~ListedObject() override
    {
        // Adds one instead of setting a flag, so several objects can share a counter and a test
        // can tell how many were destroyed.
        if (freed_) ++*freed_;
    }
    // Each accessor touches one field only. Setting a link changes neither the neighbour's
    // opposite link nor the membership flag, so the list code under test has to keep all three in
    // step itself.
    BaseObject* GetObjectListNext() override { return updateNext; }
    void SetObjectListNext(BaseObject* o) override { updateNext = o; }
    BaseObject* GetObjectListPrev() override { return updatePrev; }
    void SetObjectListPrev(BaseObject* o) override { updatePrev = o; }
    BaseObject* GetPlayerListNext() override { return playerNext; }
    void SetPlayerListNext(BaseObject* o) override { playerNext = o; }
    BaseObject* GetPlayerListPrev() override { return playerPrev; }
    void SetPlayerListPrev(BaseObject* o) override { playerPrev = o; }
    bool IsInObjectList() override { return inObjects; }
    void SetInObjectList(bool on) override { inObjects = on; }
    bool IsInPlayerList() override { return inPlayers; }
    void SetInPlayerList(bool on) override { inPlayers = on; }

    // Two separate pairs of links let one object stand in both lists at once. They own nothing:
    // the destructor neither follows nor clears them.
    BaseObject* updateNext = nullptr;
    BaseObject* updatePrev = nullptr;
    BaseObject* playerNext = nullptr;
    BaseObject* playerPrev = nullptr;
    bool inObjects = false;
    bool inPlayers = false;

    // Object operations the world code asks.
    int8_t GetOwner() override { return owner; }
    // The value is narrowed to eight bits, so -1 stays -1. lastOwner does not follow; a test that
    // needs it sets the field.
    void SetOwner(int32_t p) override { owner = int8_t(p); }
    int8_t GetLastOwner() override { return lastOwner; }
    bool IsLost(bool) override { return dormant; }
    bool GetScenarioFlag20() override { return markedTarget; }
    uint8_t GetItem() override { return item; }
    bool CanTakeOrders(bool) override { return commandable; }
    int32_t GetJob() override { return job; }
    uint8_t GetDeliveredWood() override { return deliveredWood; }
    uint8_t GetDeliveredStone() override { return deliveredStone; }
    uint8_t GetBuildType() override { return buildType; }
    HexCoord GetBuildSite() override { return buildSite; }
    BaseObject* GetTarget() override { return target; }
    void SetTarget(BaseObject* o) override { target = o; }
    using BaseObject::TakeDamage;
    // Only the amount counts, summed over all calls without a limit; the other arguments are
    // ignored and the object never dies of it.
    void TakeDamage(int32_t amount, BaseObject*, int32_t, int32_t, int32_t) override { damage += amount; }
    uint8_t GetAction() override { return action; }
    uint8_t GetOccupantCount() override { return held; }

    BaseObject* GetSectorNext() override { return sectorNext; }
    void SetSectorNext(BaseObject* o) override { sectorNext = o; }
    bool IsGarrisoned() override { return garrisoned; }
    uint8_t GetMakeWayKind() override { return behaviour; }
    void SetMakeWayKind(uint8_t v) override { behaviour = v; }
    // Counts the calls and leaves job, target and action as they were.
    void ClearTask(bool, uint8_t, bool, bool) override { ++tasksCleared; }
    void SetMakeWayObject(BaseObject* o) override { makeWayObject = o; }
    void SetReplaced(bool on) override { replaced = on; }

    BaseObject* sectorNext = nullptr;
    bool garrisoned = false;
    uint8_t behaviour = 0;
    int tasksCleared = 0;
    BaseObject* makeWayObject = nullptr;
    bool replaced = false;
    // Starting at -1 keeps an owner that was never set apart from owner 0.
    int8_t owner = -1;
    int8_t lastOwner = -1;
    bool dormant = false;
    bool markedTarget = false;
    uint8_t item = 0;
    bool commandable = false;
    int32_t job = 0;
    uint8_t deliveredWood = 0;
    uint8_t deliveredStone = 0;
    uint8_t buildType = 0;
    HexCoord buildSite;
    BaseObject* target = nullptr;
    int32_t damage = 0;
    uint8_t action = 0;
    uint8_t held = 0;

private:
    int* freed_;
};

