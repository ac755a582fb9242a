// Neutral defaults: what any game object answers when its class does not
// take the operation over. Class tests, tick update, status code, flag bits and the save-record extension.
#include "objects/base_object.h"

bool BaseObject::IsBaseObject() { return true; }
bool BaseObject::IsStaticObject() { return false; }
bool BaseObject::IsAnimateObject() { return false; }
bool BaseObject::ReadExtension(ByteReader&) { return true; }
bool BaseObject::WriteExtension(ByteWriter&) { return true; }
