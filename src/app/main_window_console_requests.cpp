// The console's requests for the next left click on the map: an object to
// place for a tribe, or a ritual or timed map event to start. The click
// turns the request into a console line, which travels and runs like a
// typed line, so every machine of a game carries it out at the same turn.
#include "app/debug_window.h"
#include "app/main_window.h"
#include "core/world_lock.h"
#include "map/hex_map.h"
#include "world/gamestate.h"

#include <mutex>

void MainWindow::RequestConsolePlacement(const std::string& keyword, uint8_t tribe)
{
    placementName = keyword;
    placementTribe = tribe;
    consoleRitualPending = 0;
}

void MainWindow::RequestConsoleRitual(int32_t number, int32_t value)
{
    placementName.clear();
    consoleRitual = number;
    consoleRitualValue = value;
    consoleRitualPending = 1;
}

void MainWindow::ClearConsoleRequests()
{
    placementName.clear();
    consoleRitualPending = 0;
}

std::string MainWindow::ConsoleRequestLine(HexPos hex, int32_t caster) const
{
    const std::string at = std::to_string(hex.col) + " " + std::to_string(hex.row);
    if (!placementName.empty()) return "add " + placementName + " " + at + " " + std::to_string(placementTribe);
    if (consoleRitualPending)
        return "ritual " + std::to_string(consoleRitual) + " " + std::to_string(consoleRitualValue) + " " + at + " " +
               std::to_string(caster);
    return {};
}

bool MainWindow::CarryOutConsoleRequest(HexPos hex, int32_t caster)
{
    const std::string line = ConsoleRequestLine(hex, caster);
    if (line.empty()) return false;
    ClearConsoleRequests();
    if (DebugWindow* debug = GetDebugWindow()) debug->ExecuteCommand(line, false);
    return true;
}

bool MainWindow::TakeClickForConsoleRequest(int32_t x, int32_t y)
{
    if (placementName.empty() && !consoleRitualPending) return false;
    HexPos hex;
    int32_t caster = 0;
    {
        std::lock_guard<WorldLockType> world(WorldLock);
        const HexMap* map = GetHexMap();
        hex = ScreenToHex(x, y);
        if (!map || !map->ContainsCoord(hex.col, hex.row)) return false;
        if (const Gamestate* gs = GetGamestate()) caster = gs->localPlayer;
    }
    return CarryOutConsoleRequest(hex, caster);
}
