// The view's input state kept by the main window: the edge and key scroll
// request, the mouse-button state and drag queries, placing a building from
// the placement cursor, and the primary selection by object id. Window
// thread; orders only go out as player commands.
#include "app/main_window.h"

#include "app/click_orders.h"
#include "app/held_object.h"
#include "audio/sound_manager.h"
#include "core/user_settings.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_texts.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "platform/clock.h"
#include "render/display_host.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/refusal_notice.h"
#include "ui/side_bar/side_bar.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/sound_id.h"

#include <vector>

namespace {

constexpr int16_t kCommandPanelType = 23;
constexpr int32_t kPlacementShape = 24;

// Which way a coordinate at the screen edge asks the view to move: the two
// pixels at either end (the far one up to the screen size itself) of a full
// screen, where the pointer stops at the edge; a wider band in a window,
// which the pointer leaves as soon as it passes its last pixel. The side
// bar's menu labels (Game, Speed, Info) lie in that wider band: over them
// only the screen's own two pixels ask, since a player resting on a label
// to open its menu is not asking for a scroll.
constexpr int32_t kWindowEdgeBand = 8;

int32_t EdgeDirection(int32_t at, int32_t size, bool wide)
{
    if (wide) {
        if (at >= 0 && at < kWindowEdgeBand) return -1;
        if (at >= size - kWindowEdgeBand && at <= size) return 1;
        return 0;
    }
    if (at >= 0 && at <= 1) return -1;
    if (at >= size - 1 && at <= size) return 1;
    return 0;
}

} // namespace

void MainWindow::StopScroll()
{
    if (keyScroll) scrollDirX = scrollDirY = 0;
    keyScroll = 0;
    scroll = ViewScrollState{};
}

void MainWindow::EndKeyScroll()
{
    const bool unmoved = keyScroll && scroll.scrollStepTime != 0 && scroll.scrollRate >= 0 &&
                         scroll.scrolledDistance == 0 && (scroll.appliedDirX != 0 || scroll.appliedDirY != 0);
    if (unmoved) {
        // The scroll step the display's steps of the scroll take at most;
        // the default one before the settings are read.
        int32_t speed = 0, step = 0;
        if (!GetDisplayHost().ScrollSettings(speed, step)) step = UserSettings{}.pixelsPerScroll;
        scrollDX += scroll.appliedDirX * step;
        scrollDY += scroll.appliedDirY * step;
        scrollPending = 1;
    }
    StopScroll();
}

void MainWindow::ResetMouseState()
{
    if (DisplayManager* display = DisplayManager::Get()) display->UpdateSelectionBox(-1);
    dragOffsetX = dragOffsetY = 0;
    pressX = pressY = press2X = press2Y = releaseX = releaseY = dragX = dragY = NO_POINT;
    scrollDirX = scrollDirY = 0;
    scroll.scrollStepTime = 0;
}

void MainWindow::UpdateEdgeScroll(bool continuing, const int32_t* direction)
{
    PanelManager* panels = PanelManager::Get();
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if ((panels && panels->ModalCount() != 0) || !map || !map->cells || !state || state->GetMode() != kModeRunning)
        return;
    // A direction left standing by a stopped scroll (StopScroll keeps the
    // pointer's) is no scroll running: a direction given now starts one,
    // or the view would never move for it.
    const bool wasScrolling = (scrollDirX != 0 || scrollDirY != 0) && scroll.scrollStepTime != 0;
    if (direction) {
        scrollDirX = direction[0];
        scrollDirY = direction[1];
    } else if (!keyScroll) {
        // A pointer that has left the window asks for nothing: the view
        // stops rather than running on after it.
        const bool wide = window && !window->IsFullScreen() && !SideBar::OnMenuLabel(pointerX, pointerY);
        scrollDirX = pointerInWindow ? EdgeDirection(pointerX, DisplayManager::kScreenWidth, wide) : 0;
        scrollDirY = pointerInWindow ? EdgeDirection(pointerY, DisplayManager::kScreenHeight, wide) : 0;
    }
    if (scrollDirX != 0 || scrollDirY != 0) {
        scroll.appliedDirX = scrollDirX;
        scroll.appliedDirY = scrollDirY;
        if (!continuing && !wasScrolling) {
            if (panels) panels->ClosePanelsOfType(kCommandPanelType);
            const uint32_t now = platform::TimeMs();
            scroll.scrollStartTime = scroll.scrollStepTime = scroll.speedUpTime = now;
            scroll.scrolledDistance = scroll.scrollRate = scroll.scrollPeakRate = 0;
        }
        return;
    }
    if (scroll.scrollRate > 0) {
        // The direction went away: slow down from the rate reached.
        scroll.scrollStepTime = scroll.scrollStartTime = platform::TimeMs();
        scroll.scrolledDistance = 0;
        scroll.scrollRate = -scroll.scrollRate;
    } else if (scroll.scrollRate == 0) {
        StopScroll();
    }
}

void MainWindow::PlaceBuilding(HexPos hex, bool endPlacement, uint8_t flag)
{
    Gamestate* state = GetGamestate();
    if (!state) return;
    HeldObject primary(GetSelectedObject());
    PlacementRefusalId why = PlacementRefusalId::None;
    if (!PlaceBuildingSite(state->placementType, hex, primary.get(), selectedCount, flag, &why)) {
        // The click that would have ended placement says why it could not:
        // red ground alone does not tell the player what to look for.
        if (endPlacement && why != PlacementRefusalId::None)
            TellPlayer(PlacementRefusalNotice(GetObjectTypeText(state->placementType), why));
        return;
    }
    if (endPlacement) {
        state->SetPlacementType(0);
        SetPlacementCursor(false);
    }
}

void MainWindow::SetPlacementCursor(bool on)
{
    placementMode = on ? 1 : 0;
    MouseCursor* cursor = MouseCursor::Get();
    if (!cursor) return;
    if (!on) {
        cursor->SetShape(0);
        return;
    }
    const Gamestate* state = GetGamestate();
    const ObjectTypeTable* table = GetObjectTypeTable();
    const int32_t type = state ? state->placementType : 0;
    if (!table || !ObjectTypeTable::IsValidType(type)) {
        cursor->SetShape(kPlacementShape, type);
        return;
    }
    cursor->SetShape(kPlacementShape, type, table->GetExtraSetFrame(type, 22), table->GetExtraSetFrame(type, 22),
                     table->GetExtraSetFrame(type, 24), table->GetExtraSetFrame(type, 25));
}

void MainWindow::SelectObject(BaseObject* object)
{
    if (!object) {
        SetSelectedId(-1);
        return;
    }
    if (!object->TryAcquire()) {
        // Being deleted: it cannot stay selected.
        SetSelectionCount(0, nullptr, false);
        return;
    }
    SetSelectedId(object->Id);
    object->Release();
}

void MainWindow::SetSelectedId(int32_t id)
{
    if (id != selectedId) {
        if (Gamestate* state = GetGamestate()) state->selectionCycle = 0;
    }
    selectedId = id;
    if (PanelManager* panels = PanelManager::Get()) panels->RefreshFixedPanels();
}

BaseObject* MainWindow::GetSelectedObject()
{
    if (selectedId == -1) return nullptr;
    const Gamestate* state = GetGamestate();
    BaseObject* object = state ? state->FindObject(selectedId) : nullptr;
    if (!object) SetSelectionCount(0, nullptr, false);
    return object;
}

void MainWindow::SetSelectionCount(int32_t count, BaseObject* object, bool sound)
{
    const int32_t old = selectedCount;
    if (count <= 0) {
        SetSelectedId(-1);
        selectedCount = 0;
        return;
    }
    if (count == 1) {
        if (!object) {
            // After deselections: the first object still selected.
            if (const Gamestate* state = GetGamestate(); state && state->objectList)
                for (BaseObject* o = state->objectList->Next(nullptr); o && !object; o = state->objectList->Next(o))
                    if (o->IsSelected()) object = o;
        }
        SelectObject(object);
        // An object being deleted dropped the selection instead.
        if (object && selectedId != object->Id) return;
        selectedCount = 1;
        if (sound) PlaySelectionVoice();
    } else {
        SetSelectedId(-1);
        selectedCount = count;
    }
    // Growing the selection from none or one object turns the side bar to
    // its selection page.
    if (sound && old <= 1)
        if (SideBar* bar = FindSideBar()) bar->SelectPage(0);
}

void MainWindow::PlaySelectionVoice()
{
    SoundManager* sound = SoundManager::Get();
    const Gamestate* state = GetGamestate();
    if (!sound || !state || selectedId == -1) return;
    HeldObject primary(state->FindObject(selectedId));
    BaseObject* o = primary.get();
    if (!o || o->GetLastOwner() != state->localPlayer) return;
    if (o->IsZombie()) {
        sound->PlayVoice(ToUnderlying(SoundId::ZombieYes), o);
        return;
    }
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(o->Type)) return;
    int32_t id = table->GetSelectSound(o->Type);
    if (id == SoundId::NotSet) id = table->GetAcknowledgeSound(o->Type);
    if (id != SoundId::NotSet) sound->PlayVoice(id, o);
}

void MainWindow::PlayOrderVoice(BaseObject* o)
{
    SoundManager* sound = SoundManager::Get();
    if (!sound || !o) return;
    if (o->IsZombie()) {
        sound->PlayVoice(ToUnderlying(SoundId::ZombieYes), o);
        return;
    }
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (table && ObjectTypeTable::IsValidType(o->Type)) sound->PlayVoice(table->GetAcknowledgeSound(o->Type), o);
}

int32_t MainWindow::GetEffectiveSelectionCount() const
{
    if (selectedCount != 0) return selectedCount;
    return selectedId != -1 ? 1 : 0;
}

bool MainWindow::IsDragCandidate(BaseObject* o, ScreenPoint anchor, int32_t x, int32_t y) const
{
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!o->CanTakeOrders(true) || o->IsComputerControlled()) return false;
    const int32_t player = state->localPlayer;
    if (player >= 1 && player <= 8 &&
        !(map && map->IsExploredBy(o->HexPosition.col, o->HexPosition.row, player)))
        return false;
    return ObjectInScreenRect(anchor.x, anchor.y, x, y, o);
}

void MainWindow::SelectInBox(int32_t x, int32_t y, bool shift)
{
    const Gamestate* state = GetGamestate();
    DisplayManager* display = DisplayManager::Get();
    if (!state || !display) return;
    const PixelRect& view = display->viewRect;
    x = std::min(std::max(x, view.left), view.right);
    y = std::min(std::max(y, view.top), view.bottom);
    const ScreenPoint anchor = GetDragAnchor();
    const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
    if (!list) return;
    // The box's catch first: a box that catches nothing leaves the
    // selection as it was.
    std::vector<BaseObject*> caught;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        HeldObject held(o);
        if (held.get() && IsDragCandidate(o, anchor, x, y)) caught.push_back(o);
    }
    if (caught.empty()) return;
    if (!shift) {
        for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
            HeldObject held(o);
            if (held.get() && o->IsSelected()) o->SetSelected(false, false);
        }
    }
    for (BaseObject* o : caught) {
        HeldObject held(o);
        if (held.get()) o->SetSelected(true, false);
    }
}
