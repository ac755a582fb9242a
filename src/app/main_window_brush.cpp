// Building placement mode's end and the scenario editor's hex-item brush:
// the console chooses a tree or plant and paints it onto single hexes.
#include "app/main_window.h"

#include <mutex>

#include "app/game_controller.h"
#include "core/world_lock.h"
#include "map/hex_cell.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/object_type.h"

namespace {


} // namespace

void MainWindow::ClearPlacementMode()
{
    placementMode = 0;
    // The console's pending object request goes with it.
    placementName.clear();
}

void MainWindow::EnterHexItemBrush(int32_t item, int32_t, uint8_t dead)
{
    placementMode = 0;
    selectMode = paintMode = liquidMode = deleteMode = 0;
    alignValue = 0;
    moveClass = -1;
    brushOn = brushDead = 0;
    if (item > 0 && item <= kLastHexItem) {
        brushOn = 1;
        brushDead = dead;
        brushItem = item;
    }
}

void MainWindow::PaintHexItem(int32_t column, int32_t row, int32_t, bool paint)
{
    // An editor tool: the cells change directly, so the world waits.
    std::lock_guard<WorldLockType> world(WorldLock);
    HexMap* map = GetHexMap();
    HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    if (!cell) return;
    const HexPos pos(column, row, 0);
    const int32_t item = paint ? brushItem : 0;
    // A brush never chosen paints nothing, but erasing still works.
    if ((!paint || brushOn) && map->CanPlaceItem(item, column, row)) map->SetItem(pos, item, -1);
    cell->SetPoisoned((brushDead & 1) != 0);
    const int32_t now = cell->Item();
    if (IsPlantItem(now)) cell->SetItemAmount(HexMap::ItemRecord(now).FullAmount & 0x7f);
    if (GameController* controller = GameController::Get()) controller->MarkScenarioModified();
}
