#include "world/path_finder_result.h"

#include "ai/ai_player.h"
#include "core/log.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/order_code_id.h"
#include "world/gamestate.h"
#include "world/path_finder_unit.h"
#include "world/path_worker.h"

namespace {

// One log line per kind of bad command, not one per command.
bool g_loggedForeign = false;
bool g_loggedMalformed = false;

}  // namespace

bool SendPathResultCommand(int32_t unitId, const PackedPath& path, int32_t result, uint8_t aiIndex,
                           uint16_t requestNumber)
{
    NetSession* session = TheNetSession();
    if (!session) return false;
    PathResultCommand cmd;
    cmd.objectId = uint32_t(unitId);
    cmd.path = path.records;
    cmd.result = result;
    cmd.aiSlot = aiIndex;
    cmd.serial = requestNumber;
    // The path worker must never wait for the window thread (which may be
    // waiting for the world): in a network game the result is posted.
    return session->PostGameMessage(BuildGameMessage(cmd));
}

bool ExecutePathResultCommand(const uint8_t* message, size_t size, bool fromHost)
{
    GameMessageHeader header;
    if (!message || !ReadGameMessageHeader(message, size, header) || header.type != kCmdPathResult ||
        header.length != PathResultCommand::kLength) {
        if (!g_loggedMalformed) DebugPrint("Path result dropped: malformed command.\n");
        g_loggedMalformed = true;
        return true;
    }
    if (!fromHost) {
        if (!g_loggedForeign) DebugPrint("Path result dropped: not sent by the host.\n");
        g_loggedForeign = true;
        return true;
    }
    ByteReader reader(message + kGameMessageHeaderSize, PathResultCommand::kLength - kGameMessageHeaderSize);
    PathResultCommand cmd;
    cmd.ReadBody(reader);
    if (cmd.aiSlot > 8) {
        if (!g_loggedMalformed) DebugPrint("Path result dropped: computer player slot out of range.\n");
        g_loggedMalformed = true;
        return true;
    }
    // A computer player's own route question only tells it whether its
    // target can be reached; the unit is left alone.
    if (cmd.aiSlot != 0) {
        Gamestate* gs = GetGamestate();
        if (gs && gs->aiPlayers[cmd.aiSlot]) gs->aiPlayers[cmd.aiSlot]->targetSeen = cmd.result == 0 ? 2 : 3;
    }

    const int32_t id = int32_t(cmd.objectId);
    BaseObject* unit = PathFindObject(id);
    PathWorker* worker = GetPathWorker();
    if (!unit) {
        if (worker) worker->OnResultExecuted(id, cmd.serial, PathWorker::ResultFate::UnitGone);
        return true;
    }
    if (cmd.serial != PathRequestNumber(unit)) {
        // A stale result: the unit's newer request keeps its place.
        if (worker) worker->OnResultExecuted(id, cmd.serial, PathWorker::ResultFate::Stale);
        return true;
    }
    if (worker) worker->OnResultExecuted(id, cmd.serial, PathWorker::ResultFate::Answered);
    if (cmd.aiSlot != 0) return true;
    // A unit busy with an action cannot take its route now; dropped
    // without more, it would go on waiting for an answer already given and
    // stand until a new order. Every machine executes this alike.
    if (unit->GetOrderReadiness() == OrderResultId::Done) unit->ApplyPathResult(message);
    else unit->AskForRouteAgain();
    return true;
}
