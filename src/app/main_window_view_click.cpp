// What a left click, a left press and a right click in the world view mean:
// from the selection, the object and hex under the pointer, a pending ritual
// and the modifier keys, select or deselect, open the command pop-up, or send
// orders, each spoken by the unit that takes or refuses it. The order tests
// say which order applies; the click asks them in a fixed order. Window
// thread, holding WorldLock (the mouse handlers take it).
#include "app/main_window.h"

#include "app/game_controller.h"
#include "app/held_object.h"
#include "app/order_tests.h"
#include "app/ritual_aim.h"
#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "platform/input.h"
#include "render/sprite_manager.h"
#include "ui/command_panel.h"
#include "ui/command_vocabulary.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/sound_id.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kFullDamage = 2560;
constexpr int32_t kGroupCount = 10;

// A modifier's key byte as the orders carry it: 255 while held.
uint8_t KeyByte(uint32_t key) { return platform::IsKeyDown(key) ? 255 : 0; }
bool Held(uint32_t key) { return platform::IsKeyDown(key); }

bool IsOwn(BaseObject* o, const Gamestate& state) { return o && o->GetLastOwner() == state.localPlayer; }

void PlayTypeVoice(BaseObject* u, bool acknowledge)
{
    SoundManager* sound = SoundManager::Get();
    if (!sound || !u) return;
    if (u->IsZombie()) {
        sound->PlayVoice(acknowledge ? ToUnderlying(SoundId::ZombieYes) : ToUnderlying(SoundId::ZombieNo), u);
        return;
    }
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(u->Type)) return;
    const int32_t id = acknowledge ? table->GetAcknowledgeSound(u->Type) : table->GetActionSound(u->Type);
    if (id != SoundId::NotSet) sound->PlayVoice(id, u);
}
void Acknowledge(BaseObject* u) { PlayTypeVoice(u, true); }
void Refuse(BaseObject* u) { PlayTypeVoice(u, false); }

bool IsStructure(BaseObject* o) { return IsStructureCategory(o->GetCategory()); }

// A signpost, a site under construction, a pterodactyl that can drop what
// it holds, or a hut or nest: objects whose icon is an action of its own.
bool IsSpecialIconObject(BaseObject* o)
{
    if (!o) return false;
    if (o->Type == ObjectTypeId::Signpost || o->GetState(false) == ObjectState::UnderConstruction) return true;
    if (o->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, o, false)) return true;
    return IsCommandAvailable(kHutCommand, o, false);
}

int32_t UnitIconSetting()
{
    const GameController* controller = GameController::Get();
    return controller ? controller->unitIconState : 1;
}
int32_t PopupSetting()
{
    const GameController* controller = GameController::Get();
    return controller ? controller->popupState : 1;
}

bool FormationKept(const Gamestate& state)
{
    const Tribe* tribe = state.GetTribe(state.localPlayer);
    return tribe && tribe->groupMode != 0;
}

}  // namespace

bool MainWindow::IsPointerOnUnitIcon(BaseObject* o)
{
    if (!o) return false;
    int32_t w = 0, h = 0;
    IconCellSize(w, h);
    int32_t r[4];
    if (!GetObjectScreenRect(r, o)) return false;
    // Off the box and off the icon cell on its bottom-right corner: no
    // icon, whatever the object (the cheap test first: the cursor asks it
    // for every selected unit on each pointer move).
    if (pointerX < std::min(r[0], r[2] + w / 2 - w) || pointerX > std::max(r[2], r[2] + w / 2) ||
        pointerY < std::min(r[1], r[3] + h / 2 - h) || pointerY > std::max(r[3], r[3] + h / 2))
        return false;
    if (IsSpecialIconObject(o)) {
        r[2] += w / 2;
        r[0] = r[2] - w;
        r[3] += h / 2;
        r[1] = r[3] - h;
    } else if (UnitIconSetting() == 0 || PopupSetting() == 0 || !o->IsSelected()) {
        return false;
    }
    return r[0] <= pointerX && pointerX <= r[2] && r[1] <= pointerY && pointerY <= r[3];
}

void MainWindow::IconCellSize(int32_t& width, int32_t& height)
{
    PickedItemMemo& memo = pickedItemMemo_;
    if (memo.active && memo.cellWidth >= 0) {
        width = memo.cellWidth;
        height = memo.cellHeight;
        return;
    }
    width = height = 0;
    if (SpriteManager* sprites = SpriteManager::Get()) {
        const SpriteFrameRect cell = sprites->GetSpriteSet(CommandPanel::kCellSprite)->GetFrameRect(0);
        width = cell.width;
        height = cell.height;
    }
    if (memo.active) {
        memo.cellWidth = width;
        memo.cellHeight = height;
    }
}

void MainWindow::OnViewClick(int32_t x, int32_t y)
{
    Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!map || !state) return;
    HeldObject sel(GetSelectedObject());
    HeldObject target(PickObject(-1, -1, true, false));
    const HexPos hex = ScreenToHex(x, y);
    const bool exploredHex = IsExploredByLocalPlayer(hex);
    const bool exploredTarget = target.get() && IsExploredByLocalPlayer(target.get()->HexPosition);
    if (!exploredHex && !exploredTarget) {
        MoveOntoUnexplored(sel.get(), hex);
        return;
    }
    if (state->pendingSpell != RitualId::None) {
        AimPendingRitual(target.get(), hex);
        return;
    }
    BaseObject* aimed = target.get() == sel.get() ? nullptr : target.get();
    BaseObject* icon = sel.get();
    HeldObject picked(!icon && UnitIconSetting() == 2 ? PickObject(-1, -1, false, true) : nullptr);
    if (!icon && IsSpecialIconObject(picked.get())) icon = picked.get();
    if (icon && IsPointerOnUnitIcon(icon)) {
        ClickUnitIcon(icon);
        return;
    }
    if (GetEffectiveSelectionCount() > 1)
        ClickWithGroup(aimed, hex);
    else
        ClickWithOneSelected(sel.get(), aimed, hex);
}

void MainWindow::MoveOntoUnexplored(BaseObject* sel, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!sender || (sel && !IsOwn(sel, *state))) return;
    const bool formation = FormationKept(*state);
    if (sel && sel->GetControlGroup() != 0 && formation) {
        MoveGroupInFormation(hex.col, hex.row, sel->GetControlGroup());
        return;
    }
    if (GetEffectiveSelectionCount() > 1) {
        std::array<bool, kGroupCount + 1> moved{};
        int32_t k = 0;
        const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
        for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
            HeldObject held(o);
            if (!held.get() || !o->IsSelected() || CanMoveTo(o, hex, 0, 0, true) == kOrderNotApplicable) continue;
            const int32_t group = o->GetControlGroup();
            if (group >= 1 && group <= kGroupCount && formation) {
                if (!moved[size_t(group)]) MoveGroupInFormation(hex.col, hex.row, group);
                moved[size_t(group)] = true;
            } else if (Held(platform::VK_SPACE)) {
                sender->SendWaypoint(o, hex.col, hex.row, hex.level, 0);
            } else {
                const HexPos spot = GetHexMap()->GetSpiralHex(hex.col, hex.row, hex.level, k++);
                sender->SendMoveOrder(o, spot.col, spot.row, spot.level, 0);
                Acknowledge(o);
            }
        }
        return;
    }
    if (!sel || CanMoveTo(sel, hex, 0, 0, true) == kOrderNotApplicable) return;
    if (Held(platform::VK_SPACE)) {
        sender->SendWaypoint(sel, hex.col, hex.row, hex.level, 0);
    } else {
        sender->SendMoveOrder(sel, hex.col, hex.row, hex.level, 0);
        Acknowledge(sel);
    }
}

void MainWindow::AimPendingRitual(BaseObject* target, HexPos hex)
{
    Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    const ObjectTypeTable* table = GetObjectTypeTable();
    CommandSender* sender = GetCommandSender();
    const int32_t r = state->pendingSpell;
    if (!table || !sender || r < 0 || r >= kRitualCount) return;
    const RitualRecord& ritual = table->Ritual(r);
    bool valid = true;
    if (r == RitualId::Petrify && target) {
        valid = CanBeRitual11Target(*target);
    } else if (r == RitualId::Geyser || r == RitualId::TarPit) {
        valid = CanAimRitualAtHex(r, hex);
    } else if (ritual.NeedsTarget) {
        valid = CanAimRitualAtObject(r, target);
    } else if (r == RitualId::RaiseTotemPole || r == RitualId::RaiseAltar || r == RitualId::RaiseTemple) {
        const int32_t type = r == RitualId::RaiseTotemPole ? 61 : r == RitualId::RaiseAltar ? 65 : 69;
        valid = map->CanPlaceObject(hex.col, hex.row, hex.level, type, state->localPlayer, false, false) != PlacementResultId::Refused;
    }
    const bool firstStored = state->spellTargetCol >= 0 || state->spellTargetRow >= 0;
    const HexPos first = firstStored ? HexPos(state->spellTargetCol, state->spellTargetRow) : hex;
    valid = valid && state->timedEvents && state->timedEvents->CanActAt(uint32_t(r), hex, first);
    if (!valid) return;
    if (target && ritual.TargetFlagB) hex = target->HexPosition;
    if (ritual.TargetFlagA) {
        if (!firstStored) {
            state->spellTargetCol = hex.col;
            state->spellTargetRow = hex.row;
            return;
        }
        sender->SendCastSpellBetween(target, first.col, first.row, hex.col, hex.row, r, state->localPlayer);
    } else {
        sender->SendCastSpell(target, hex.col, hex.row, r, state->localPlayer);
    }
    state->ClearSpellTarget();
}

void MainWindow::ClickUnitIcon(BaseObject* icon)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!sender || !IsOwn(icon, *state)) return;
    if (icon->Type == ObjectTypeId::Signpost || icon->GetState(false) == ObjectState::UnderConstruction) {
        CancelSite(icon);
    } else if (icon->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, icon, false)) {
        IssueCommand(kDropCommand, icon, 0);
    } else if (IsCommandAvailable(kHutCommand, icon, false)) {
        IssueCommand(kHutCommand, icon, 0);
    }
}

void MainWindow::CancelSite(BaseObject* site)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    const int32_t controller = site->GetLastOwner();
    const PlayerObjectList* list = controller >= 0 && controller <= 8 ? state->GetPlayerList(controller) : nullptr;
    if (list) {
        BaseObject* siteTarget = site->GetTarget();
        for (BaseObject* p = list->Next(nullptr); p; p = list->Next(p)) {
            HeldObject held(p);
            if (!held.get()) continue;
            const bool linePost = (p->Type == ObjectTypeId::Signpost || p->Type == ObjectTypeId::MarkerPost) &&
                                  (p->GetBuildType() == ObjectTypeId::Road || p->GetBuildType() == ObjectTypeId::Trench);
            if (linePost && (p->GetTarget() == site || (siteTarget && p->GetTarget() == siteTarget))) {
                sender->SendDestroyObject(p);
            } else if (p->GetState(false) == ObjectState::UnderConstruction && p == site) {
                // A site already under way gives its materials back.
                sender->SendCastSpell(p, p->HexPosition.col, p->HexPosition.row, ToUnderlying(RitualId::Refund), state->localPlayer);
                break;
            }
        }
    }
    sender->SendDestroyObject(site);
}

void MainWindow::ClickWithOneSelected(BaseObject* sel, BaseObject* target, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    if (deleteMode && terrainEditMode && target) {
        // The click holds WorldLock, so the game thread is between ticks: the
        // mark and the damage land between two ticks, never inside one.
        target->SetObjectFlag(kObjNoRemains | kObjVanishing, true);
        target->TakeDamage(kFullDamage, nullptr, 0, 0);
        return;
    }
    if (target && target->CanBeSelected(true, true) && (!sel || !IsOwn(sel, *state))) {
        if (sel) sel->SetSelected(false, false);
        target->SetSelected(true, false);
        return;
    }
    if (!sel || sel == target) return;
    if (Held(platform::VK_SHIFT)) {
        if (!target || target->Type == ObjectTypeId::BeeSwarm) return;
        target->SetSelected(true, false);
        if (!(sel->CanTakeOrders(true) && target->CanTakeOrders(true))) sel->SetSelected(false, false);
        return;
    }
    const int32_t category = sel->GetCategory();
    if (IsStructure(sel) && category != ObjectCategory::Raft && category != ObjectCategory::SiegeEngine && category != ObjectCategory::RockIdol) {
        if (target && target->CanBeSelected(true, true)) {
            ClearSelection();
            target->SetSelected(true, false);
        }
        return;
    }
    GiveOrder(sel, target, hex, hex.col, hex.row, nullptr);
}

void MainWindow::ClickWithGroup(BaseObject* target, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    if (Held(platform::VK_SHIFT)) {
        if (!target || target->Type == ObjectTypeId::BeeSwarm) return;
        if (target->CanTakeOrders(true)) {
            target->SetSelected(!target->IsSelected(), false);
        } else {
            ClearSelection();
            target->SetSelected(true, false);
        }
        return;
    }
    std::array<bool, kGroupCount + 1> marks{};
    int32_t k = 0;
    const bool space = Held(platform::VK_SPACE);
    const PlayerObjectList* list = state->GetPlayerList(state->localPlayer);
    for (BaseObject* o = list ? list->Next(nullptr) : nullptr; o; o = list->Next(o)) {
        HeldObject held(o);
        if (!held.get() || !o->IsSelected()) continue;
        const HexPos dest = space ? hex : GetHexMap()->GetSpiralHex(hex.col, hex.row, hex.level, k);
        if (!space && o->Type == ObjectTypeId::Pterodactyl && IsCommandAvailable(kDropCommand, o, false) && IsPointerOnUnitIcon(o))
            IssueCommand(kDropCommand, o, 0);
        else
            GiveOrder(o, target, hex, dest.col, dest.row, &marks);
        ++k;
    }
}

void MainWindow::GiveOrder(BaseObject* u, BaseObject* target, HexPos hex, int32_t destCol, int32_t destRow,
                           std::array<bool, 11>* marks)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!sender) return;
    const uint8_t alt = KeyByte(platform::VK_MENU), ctrl = KeyByte(platform::VK_CONTROL);
    // Each test answers 1 (send and acknowledge), -1 (refuse) or 0 (ask the next).
    auto decided = [&](int32_t answer, auto send) {
        if (answer == kOrderNotApplicable) return false;
        if (answer == kOrderPossible) {
            send();
            Acknowledge(u);
        } else {
            Refuse(u);
        }
        return true;
    };
    if (decided(CanAttackObject(u, target, alt, ctrl), [&] { sender->SendTargetOrder(u, target, ctrl); })) return;
    HexPos h = hex;
    if (decided(CanAttackHex(u, h, alt, ctrl), [&] { sender->SendHexOrder(u, h.col, h.row, h.level, 1); })) return;
    if (decided(CanUseObject(u, target, alt, ctrl), [&] {
            if (target->IsPetrified()) {
                const HexPos at = target->HexPosition;
                sender->SendHexOrder(u, at.col, at.row, at.level, 0);
            } else {
                sender->SendTargetOrder(u, target, 0);
            }
        }))
        return;
    h = hex;
    if (decided(CanUseHex(u, h, alt, ctrl), [&] { sender->SendHexOrder(u, h.col, h.row, h.level, ctrl); })) return;
    const int32_t move = CanMoveTo(u, hex, alt, ctrl, false);
    if (move == kOrderRefused || move == kOrderNotApplicable) {
        Refuse(u);
        return;
    }
    const int32_t group = u->GetControlGroup();
    if (group >= 1 && group <= kGroupCount && FormationKept(*state)) {
        if (!marks) {
            MoveGroupInFormation(hex.col, hex.row, group);
        } else if (!(*marks)[size_t(group)]) {
            (*marks)[size_t(group)] = true;
            MoveGroupInFormation(hex.col, hex.row, group);
        }
    } else if (Held(platform::VK_SPACE)) {
        sender->SendWaypoint(u, hex.col, hex.row, hex.level, 0);
    } else {
        const int32_t level = destCol < 0 || destRow < 0 ? -1 : 0;
        sender->SendMoveOrder(u, destCol, destRow, level, alt);
        Acknowledge(u);
    }
}

bool MainWindow::TryOpenCommandPopup(int32_t, int32_t)
{
    const Gamestate* state = GetGamestate();
    if (!GetHexMap() || !state) return false;
    HeldObject sel(GetSelectedObject());
    const int32_t count = GetEffectiveSelectionCount();
    if ((count <= 1 && sel.get() && !IsOwn(sel.get(), *state)) || state->pendingSpell != RitualId::None) return false;
    if (Held(platform::VK_CONTROL)) return false;
    if (count < 2) {
        if (deleteMode) return false;
        BaseObject* o = sel.get();
        HeldObject picked(!o && UnitIconSetting() == 2 ? PickObject(-1, -1, true, true) : nullptr);
        if (!o) o = picked.get();
        if (!o || !IsPointerOnUnitIcon(o) || !HasCommandPanel(o)) return false;
        return OpenCommandPopup(o, pointerX, pointerY, false);
    }
    for (BaseObject* o = state->objectList ? state->objectList->Next(nullptr) : nullptr; o;
         o = state->objectList->Next(o)) {
        HeldObject held(o);
        if (held.get() && o->IsSelected() && IsPointerOnUnitIcon(o) && HasCommandPanel(o))
            return OpenCommandPopup(o, pointerX, pointerY, true);
    }
    return false;
}

bool MainWindow::OpenCommandPopup(BaseObject* o, int32_t x, int32_t y, bool forSelection)
{
    if (!o || UnitIconSetting() == 0 || PopupSetting() == 0 || !o->IsSelected() || !HasCommandPanel(o)) return false;
    PanelManager* panels = PanelManager::Get();
    if (!panels) return false;
    const UiRect at{x, y, kOpenEdge, kOpenEdge};
    auto* panel = dynamic_cast<CommandPanel*>(panels->OpenPanel(PANEL_COMMANDS, &at));
    if (!panel) return false;
    panel->Setup(o->Id, 0, forSelection ? 1 : 0);
    panel->SetOpeningPress(x, y);
    return true;
}

void MainWindow::OnViewRightClick(int32_t, int32_t)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!state) return;
    if (Held(platform::VK_SPACE) && sender) {
        if (GetEffectiveSelectionCount() < 2) {
            HeldObject primary(GetSelectedObject());
            if (primary.get()) sender->SendWaypoint(primary.get(), -1, -1, -1, 1);
        } else if (state->objectList) {
            for (BaseObject* o = state->objectList->Next(nullptr); o; o = state->objectList->Next(o)) {
                HeldObject held(o);
                if (held.get() && o->IsSelected()) sender->SendWaypoint(o, -1, -1, -1, 1);
            }
        }
    }
    ClearSelection();
    HeldObject under(PickObject(-1, -1, true, false));
    if (under.get() && IsOwn(under.get(), *state) && under.get()->CanBeSelected(true, true))
        under.get()->SetSelected(true, false);
    if (!under.get() && lineStarted) {
        lineStarted = 0;
        ClearLine();
    }
}
