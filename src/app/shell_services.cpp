#include "app/shell_services.h"

#include "app/debug_window.h"

namespace {

// The world, the network session and the server are not built yet: the
// default services answer that no game exists.
ShellServices g_defaultServices;
ShellServices* g_services = nullptr;

}  // namespace

int32_t ShellServices::RunServerProcess()
{
    DebugPrint("Server process: the network server is not built yet.\n");
    return 0;
}

ShellServices& Shell()
{
    return g_services ? *g_services : g_defaultServices;
}

void SetShellServices(ShellServices* services)
{
    g_services = services;
}
