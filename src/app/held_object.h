// Pins an object for the length of a scope: an object being deleted is not
// taken, and reads as null.
#pragma once

#include "objects/base_object.h"

class HeldObject {
public:
    explicit HeldObject(BaseObject* o) : object_(o && o->TryAcquire() ? o : nullptr) {}
    ~HeldObject()
    {
        if (object_) object_->Release();
    }
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    BaseObject* get() const { return object_; }

private:
    BaseObject* object_;
};
