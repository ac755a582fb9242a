// What a left click, a left press and a right click in the world view mean:
// from the selection, the object and hex under the pointer, a pending ritual
// and the modifier keys, select or deselect, open the command pop-up, or send
// orders, each spoken by the unit that takes or refuses it. Which orders a
// click gives the selection is decided apart from the pointer
// (click_orders.h). Window thread, holding WorldLock (the mouse handlers
// take it).
#include "app/main_window.h"

#include "app/click_orders.h"
#include "app/game_controller.h"
#include "app/held_object.h"
#include "app/ritual_aim.h"
#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "net/command_sender.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_texts.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "platform/input.h"
#include "render/sprite_manager.h"
#include "ui/command_panel.h"
#include "ui/command_vocabulary.h"
#include "ui/refusal_notice.h"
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
        return r[0] <= pointerX && pointerX <= r[2] && r[1] <= pointerY && pointerY <= r[3];
    }
    if (UnitIconSetting() == 0 || PopupSetting() == 0 || !o->IsSelected()) return false;
    if (pointerX < r[0] || pointerX > r[2] || pointerY < r[1] || pointerY > r[3]) return false;
    // The whole box is the unit's icon only where the unit itself, or
    // nothing, is what a click there would take: another object drawn over
    // the box (a foe walking past) takes its clicks and its cursor.
    BaseObject* under = PickObject(-1, -1, true, false);
    return !under || under == o;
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
        // A ritual is never aimed at unexplored ground: it stays pending,
        // and the message line says why, or the click would seem lost.
        if (state->pendingSpell != RitualId::None)
            TellPlayer(RitualRefusalMessage(state->pendingSpell, RitualAimRefusal::Unexplored));
        GiveViewClickOrders(sel.get(), target.get(), hex);
        return;
    }
    if (state->pendingSpell != RitualId::None) {
        AimPendingRitual(target.get(), hex);
        return;
    }
    BaseObject* icon = sel.get();
    HeldObject picked(!icon && UnitIconSetting() == 2 ? PickObject(-1, -1, false, true) : nullptr);
    if (!icon && IsSpecialIconObject(picked.get())) icon = picked.get();
    if (icon && IsPointerOnUnitIcon(icon)) {
        ClickUnitIcon(icon);
        return;
    }
    if (GetEffectiveSelectionCount() > 1)
        ClickWithGroup(sel.get(), target.get(), hex);
    else
        ClickWithOneSelected(sel.get(), target.get(), hex);
}

void MainWindow::AimPendingRitual(BaseObject* target, HexPos hex)
{
    Gamestate* state = GetGamestate();
    const ObjectTypeTable* table = GetObjectTypeTable();
    CommandSender* sender = GetCommandSender();
    const int32_t r = state->pendingSpell;
    if (!table || !sender || r < 0 || r >= kRitualCount) return;
    const RitualRecord& ritual = table->Ritual(r);
    // A ritual that cannot go where it was aimed stays pending, and the
    // message line says why, or the click would seem lost.
    RitualAimRefusal why = RitualAimRefusal::None;
    PlacementRefusalId site = PlacementRefusalId::None;
    if (r == RitualId::Petrify && target) {
        if (!CanBeRitual11Target(*target)) why = RitualAimRefusal::CannotHold;
    } else if (r == RitualId::Geyser || r == RitualId::TarPit) {
        why = WhyRitualMissesHex(r, hex);
    } else if (ritual.NeedsTarget) {
        why = WhyRitualMissesObject(r, target);
    } else if (r == RitualId::RaiseTotemPole || r == RitualId::RaiseAltar || r == RitualId::RaiseTemple) {
        // The test the ritual's outline shows.
        const int32_t type = r == RitualId::RaiseTotemPole ? 61 : r == RitualId::RaiseAltar ? 65 : 69;
        TestLocalSite(type, hex, &site);
    }
    const bool firstStored = state->spellTargetCol >= 0 || state->spellTargetRow >= 0;
    const HexPos first = firstStored ? HexPos(state->spellTargetCol, state->spellTargetRow) : hex;
    if (why == RitualAimRefusal::None && site == PlacementRefusalId::None &&
        !(state->timedEvents && state->timedEvents->CanActAt(uint32_t(r), hex, first)))
        why = RitualAimRefusal::GroundBusy;
    if (site != PlacementRefusalId::None) {
        TellPlayer(PlacementRefusalNotice(GetRitualText(r), site));
        return;
    }
    if (why != RitualAimRefusal::None) {
        TellPlayer(RitualRefusalMessage(r, why));
        return;
    }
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

void MainWindow::ClickWithOneSelected(BaseObject* sel, BaseObject* picked, HexPos hex)
{
    const Gamestate* state = GetGamestate();
    BaseObject* target = picked == sel ? nullptr : picked;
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
    if (TakesNoClickOrders(sel)) {
        SelectInstead(target);
        return;
    }
    GiveViewClickOrders(sel, picked, hex);
}

void MainWindow::SelectInstead(BaseObject* target)
{
    if (!target || !target->CanBeSelected(true, true)) return;
    ClearSelection();
    target->SetSelected(true, false);
}

void MainWindow::ClickWithGroup(BaseObject* sel, BaseObject* picked, HexPos hex)
{
    BaseObject* target = picked == sel ? nullptr : picked;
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
    // Buildings take no orders: as with one selected, the click selects
    // what it is on.
    if (SelectionTakesNoClickOrders()) {
        SelectInstead(target);
        return;
    }
    GiveViewClickOrders(sel, picked, hex);
}

namespace {

// The view's side of a click's orders: the units' voices, and the unit
// icons under the pointer.
class ViewClickHost final : public ClickOrderHost {
public:
    explicit ViewClickHost(MainWindow& view) : view_(view) {}
    void Acknowledge(BaseObject* u) override { ::Acknowledge(u); }
    void Refuse(BaseObject* u) override { ::Refuse(u); }
    bool PointerOnUnitIcon(BaseObject* o) override { return view_.IsPointerOnUnitIcon(o); }

private:
    MainWindow& view_;
};

}  // namespace

void MainWindow::GiveViewClickOrders(BaseObject* sel, BaseObject* picked, HexPos hex)
{
    ClickKeys keys;
    keys.alt = KeyByte(platform::VK_MENU);
    keys.ctrl = KeyByte(platform::VK_CONTROL);
    keys.space = Held(platform::VK_SPACE);
    ViewClickHost host(*this);
    GiveClickOrders(sel, GetEffectiveSelectionCount(), picked, hex, keys, host);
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
