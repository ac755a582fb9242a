// ObjectRef: a reference one object holds to another (its target, vehicle,
// occupant, ...) that keeps the target's list of referrers up to date, so
// that an object leaving the world finds the objects that point at it
// without walking every object. It reads like the plain pointer it stands
// for; every assignment updates the list.
#pragma once

#include <type_traits>

class BaseObject;

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(BaseObject* owner) : owner_(owner) {}
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef& other) { return *this = other.target_; }
    ~ObjectRef() { Set(nullptr); }

    // The object that holds the reference; set once, before the first target.
    void Bind(BaseObject* owner) { owner_ = owner; }

    ObjectRef& operator=(BaseObject* target)
    {
        Set(target);
        return *this;
    }
    operator BaseObject*() const { return target_; }
    BaseObject* operator->() const { return target_; }
    BaseObject* get() const { return target_; }
    template <class T, class = std::enable_if_t<std::is_base_of_v<BaseObject, T>>>
    explicit operator T*() const
    {
        return static_cast<T*>(target_);
    }

    // The target is going away while this still points at it: the pointer
    // stays as it is, but no longer counts in a list that goes with it.
    void Forget(const BaseObject* target)
    {
        if (target_ == target) tracked_ = false;
    }

private:
    void Set(BaseObject* target);

    BaseObject* owner_ = nullptr;
    BaseObject* target_ = nullptr;
    bool tracked_ = false;
};
