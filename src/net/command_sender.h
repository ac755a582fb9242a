// Builds the player commands. The interface, the computer players and the
// console call these; each builds one message with turn 0 and hands it to the
// session, which stamps and delivers it to every machine. Nothing here changes
// the world: the command takes effect when it executes at its turn.
#pragma once

#include <cstdint>

class BaseObject;

class CommandSender {
public:
    // Operations that name an object send nothing and return false when it is
    // null (or, for the ...ById forms, when no object has the id). Otherwise
    // they return what the session's send returned.
    bool SendMoveOrder(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t mode);
    bool SendTargetOrder(BaseObject* object, BaseObject* target, uint8_t mode);
    bool SendObjectByte(BaseObject* object, uint8_t value);
    bool SendAction(BaseObject* object, int32_t action, int32_t value1, int32_t value2);
    bool SendActionById(int32_t id, int32_t action, int32_t value1, int32_t value2);
    bool SendSimpleAction(BaseObject* object, int32_t action);
    bool SendSimpleActionById(int32_t id, int32_t action);
    bool SendAction20(BaseObject* object, int32_t value);
    bool SendPlayerCommand(int32_t subCommand, int32_t value1, int32_t value2);
    bool SendPlaceSignpost(int32_t objectType, int32_t owner, int32_t column, int32_t row, uint8_t placed);
    bool SendHexOrder(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t mode);
    bool SendSetState(BaseObject* object, int32_t job);
    bool SendCastSpell(BaseObject* caster, int32_t column, int32_t row, int32_t spell, int32_t value);
    bool SendCastSpellBetween(BaseObject* caster, int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB,
                              int32_t spell, int32_t value);
    // A signpost's marker posts are destroyed first, each by its own command.
    bool SendDestroyObject(BaseObject* object);
    bool SendWaypoint(BaseObject* object, int32_t column, int32_t row, int32_t level, uint8_t clear);
};

// The window thread's command sender; null until start-up creates it.
CommandSender* GetCommandSender();
void SetCommandSender(CommandSender* sender);
