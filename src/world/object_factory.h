// The object factory of the game state (Gamestate::CreateObject, NewObject,
// AllocObject), the object block of saved games (WriteObjects, ReadObjects)
// and the look-up by id (FindObject); declared in gamestate.h.
//
// The hooks below let a test replace what the factory asks of the map and
// the object classes; an empty hook uses the game's own.
#pragma once

#include <cstdint>
#include <functional>

class BaseObject;
class ByteReader;
class ByteWriter;

// The class an object of a type is made as.
enum class ObjectClass : uint8_t { Base, Static, Animate };

// Mobile when the type has a speed; stat-bearing when it has strength or
// smarts; a plain object otherwise. The same rule for creating and loading.
ObjectClass ClassForType(int32_t type);

struct ObjectFactoryHooks {
    // Makes an empty object of the class. Empty: new BaseObject,
    // StaticObject or AnimateObject (tests give their own objects).
    std::function<BaseObject*(ObjectClass cls, int32_t type)> Allocate;

    // Hex items of the map. Empty: the map's own HexMap::CanPlaceItem and
    // HexMap::SetItem (tests record them).
    std::function<bool(int32_t col, int32_t row, int32_t level, int32_t item)> CanPlaceItem;
    std::function<void(int32_t col, int32_t row, int32_t level, int32_t item, int32_t owner)> SetItem;
    // Paints a terrain type on a hex and its six neighbours. Empty: the
    // map's terrain brush at radius 1.
    std::function<void(int32_t col, int32_t row, int32_t level, int32_t terrain)> PaintRoadTerrain;
};

// The hooks in use. Game thread.
ObjectFactoryHooks& GetObjectFactoryHooks();

class Gamestate;

// Takes the object out of the player list that holds it: its owner's, or
// (when its owner no longer matches) whichever list reaches it.
void LeavePlayerList(Gamestate& gs, BaseObject* object);

// Sets the object id counter to what loading this world from a save leaves
// it at: one above the highest id of the draw list. A save does not hold the
// counter, so a world that was never saved makes the same new objects as the
// world loaded from its save only from this point on.
void SetObjectIdsAsLoaded(const Gamestate& gs);

// Gives the world what a load of its save gives it and the save does not
// hold: the random numbers (StartRandomAsLoaded), the object id counter
// (SetObjectIdsAsLoaded), no unit's route or route request number (the
// route record is not in the file; a loaded unit plans again), and no hit
// marks on any object (the display's, not in the file). A world that
// was never saved goes on like the world loaded from its save once this is
// called at the save.
void SetWorldAsLoaded(Gamestate& gs);
