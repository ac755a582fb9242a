/*
 * Holds the InGameServices object that callers share and gives the base answers for move orders,
 * session and clock. A null pointer in SetInGameServices makes GetInGameServices fall back to the
 * base object.
 */
#include "ui/in_game/in_game_services.h"

#include "net/command_sender.h"
#include "net/net_session.h"
#include "platform/clock.h"

namespace {
InGameServices g_baseServices;
InGameServices* g_services = nullptr;
}  // namespace

InGameServices& GetInGameServices()
{
    return g_services ? *g_services : g_baseServices;
}

void SetInGameServices(InGameServices* services)
{
    g_services = services;
}

bool InGameServices::SendMoveOrder(BaseObject* object, int32_t column, int32_t row)
{
    CommandSender* sender = GetCommandSender();
    return sender && sender->SendMoveOrder(object, column, row, 0, 0);
}

bool InGameServices::SingleMachine()
{
    const NetSession* session = TheNetSession();
    // Without a session the game counts as single machine, which keeps the message log's chat
    // closed.
    return !session || session->singleMachine();
}

bool InGameServices::WorldHeldAfterNetworkGame()
{
    const NetSession* session = TheNetSession();
    return session && session->worldHeld();
}

uint32_t InGameServices::Now()
{
    return platform::TimeMs();
}
