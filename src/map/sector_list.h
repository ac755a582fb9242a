// Sector lists: for every block of 4 x 4 hexes, the objects standing in it,
// newest (highest id) first, singly linked through the objects' own sector links
// (BaseObject::GetSectorNext / SetSectorNext; the base class answers null, so
// only stat-bearing and mobile objects can be listed). A list links
// objects; it never owns them. Beside the links it keeps the same objects
// in the same order in an array, so that a walk can see the objects further
// on without first reaching each one's link.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BaseObject;

class SectorList {
public:
    // Makes the object the first of the list; false for null.
    bool PushFront(BaseObject* object);
    // Links the object before the first object of a lower id, so that the
    // order is the same whatever order the objects came in (a world loaded
    // from a save walks its sectors as the world that was saved). A new
    // object has the highest id and goes first. False for null.
    bool Insert(BaseObject* object);
    // Unlinks the object; false for null, an empty list or an object that is
    // not in this list (nothing changes then).
    bool Remove(BaseObject* object);
    // The first object for null, else the object linked after `object`.
    BaseObject* Next(BaseObject* object) const;
    // Removes the first object until the list is empty.
    void Clear();

    // The list's objects from the first to the last: the objects reached
    // from `first` through the links, as long as only these methods change
    // the list.
    const std::vector<BaseObject*>& Objects() const { return store_ ? store_->objects : kNoObjects; }
    // A count that grows with every change of the list's objects or order,
    // so that a walk over Objects() can tell that a visit changed the list.
    uint32_t Changes() const { return store_ ? store_->changes : 0; }
    // A hint: asks for the memory that holds where the array lies. Reads
    // only the list itself.
    void PrefetchStore() const
    {
        if (store_) __builtin_prefetch(store_.get());
    }

    BaseObject* first = nullptr;

private:
    inline static const std::vector<BaseObject*> kNoObjects;

    // Links `object` at place `at` of the list (0 the first).
    void LinkAt(size_t at, BaseObject* object);

    // The array and the count live apart from the list, made when the first
    // object comes: most sectors of a large map never hold one, and the
    // largest map has 65,536 of them. Once made they stay for the list's
    // life, so a walk's view of them stays valid and the count only grows.
    struct Store {
        std::vector<BaseObject*> objects;
        uint32_t changes = 0;
    };
    std::unique_ptr<Store> store_;
};
