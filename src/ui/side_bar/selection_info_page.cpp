/*
 * Builds the selection page's controls, draws them, and turns a button release into commands, a
 * demolition or a new selection of own units. Init lays everything out from top to bottom and ends
 * with a first Refresh; later refreshes change texts, icons and visibility of the same controls.
 * Draw works only while the redraw flag is set and clears it at the end, so code that changes a
 * control has to set the flag again. OnLButtonUp relies on the greyed flags the last refresh left,
 * then goes by the selection: a group, one own object, or neither. Objects taken from a list are
 * used between TryAcquire and Release.
 */
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "ui/side_bar/selection_info_page.h"

#include "core/text_table.h"
#include "objects/base_object.h"
#include "objects/object_state.h"
#include "objects/ritual_id.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kStatisticArt = 301;
constexpr int32_t kJobIconArt = 310;
constexpr int32_t kItemIconArt = 312;
constexpr int32_t kResourceIconArt = 308;

// Button texts and icon frames (normal, pressed) of buttons 0..13.
struct ButtonLook {
    int32_t text, normal, pressed;
};
// Indexed by button number, so the order has to match kButtonJobs for 0..6 and kSelectItems for
// 7..13. The frames of 0..6 belong to the job art and those of 7..13 to the item art.
constexpr ButtonLook kLooks[14] = {
    {0, 0, 9},   {2, 2, 11},   {551, 4, 13}, {4, 5, 14},   {5, 6, 15},   {6, 7, 16},   {7, 3, 12},
    {8, 1, 0},   {15, 3, 2},   {10, 13, 12}, {239, 21, 20}, {237, 25, 24}, {238, 23, 22}, {236, 27, 26},
};

// The items buttons 7..13 select own units by; -2 is "any weapon", -3 "none
// or a Pickaxe".
constexpr int32_t kSelectItems[7] = {-3, 3, -2, 13, 14, 15, 16};

bool CarriesSelectedItem(int32_t wanted, int32_t item)
{
    if (wanted == -3) return item == ItemKind::None || item == ItemKind::Pickaxe;
    if (wanted == -2) return IsRangedWeaponItem(item) || IsShieldWeaponItem(item);
    return item == wanted;
}

}  // namespace

bool SelectionInfoPage::Init(int16_t type, const UiRect* rect)
{
    if (!SideBarPage::Create(type, rect, "")) return false;
    UiArt& art = GetUiArt();
    const int32_t W = Width();
    const FrameRect stat = art.GetFrameRect(kStatisticArt, 0);
    const int32_t w303 = art.GetFrameRect(kPageButtonArt, 3).width;
    // Both sizes come from the frame's width: a frame 40 wide gives cells of 37 by 36.
    const int32_t bw = w303 - 3, bh = w303 - 4;

    labels[0] = AddLabel(UiRect{10, 20, W - 10, 36}, kLabelCentredLine);
    if (!labels[0]) return false;
    for (int32_t i = 0; i < 5; ++i) {
        auto picture = std::make_unique<ImageButton>();
        // Centres the five pictures as one block: on a page 200 wide with pictures 30 wide they
        // start at 25, 55, 85, 115 and 145.
        const int32_t x = (W - 5 * stat.width) / 2 + i * stat.width;
        const UiRect r{x, 38, x + stat.width, 38 + stat.height};
        if (!picture->Create(&r, this, 0)) return false;
        picture->artId = kStatisticArt;
        picture->SetFrames(i, i + 1, i + 2);
        pictures[size_t(i)] = Adopt(std::move(picture));
    }
    {
        auto bar = std::make_unique<BarControl>();
        const int32_t x = (W - 140) >> 1, y = 38 + stat.height + 5;
        const UiRect r{x, y, x + 140, y + 16};
        if (!bar->Create(&r, this, 1)) return false;
        // The fill runs from 0 to 1024, so 512 is half and 1023 lies just below full.
        bar->lowThreshold = 512;
        bar->highThreshold = 1023;
        healthBar = Adopt(std::move(bar));
        buttonsTop = r.bottom;
    }
    // Makes one centred row; `first` indexes kLooks and buttons alike. Four cells of 37 on a page
    // 200 wide start at (200 - 148) / 2 = 26.
    auto row = [&](int32_t first, int32_t count, int32_t y, int32_t iconArt) {
        const int32_t x0 = (W - count * bw) / 2;
        for (int32_t k = 0; k < count; ++k) {
            IconButton* button = AddButton(UiRect{x0 + k * bw, y, x0 + (k + 1) * bw, y + bh}, true);
            if (!button) return false;
            const ButtonLook& look = kLooks[first + k];
            button->SetText(GetText(look.text));
            button->SetIcon(iconArt, look.normal, look.pressed);
            buttons[size_t(first + k)] = button;
        }
        return true;
    };
    if (!row(0, 4, buttonsTop, kJobIconArt) || !row(4, 3, buttonsTop + bh, kJobIconArt)) return false;
    // The 34 pixels between the job rows and the item rows hold a gap of 2 and two text lines of
    // 16.
    const int32_t row2Bottom = buttonsTop + 2 * bh;
    labels[1] = AddLabel(UiRect{10, row2Bottom + 2, W - 10, row2Bottom + 18}, kLabelCentredLine);
    // Made only if labels[1] exists, so the one test below covers both.
    labels[2] = labels[1] ? AddLabel(UiRect{10, row2Bottom + 18, W - 10, row2Bottom + 34}, kLabelCentredLine)
                          : nullptr;
    if (!labels[2]) return false;
    const int32_t row3Top = row2Bottom + 34;
    if (!row(7, 3, row3Top, kItemIconArt)) return false;
    const int32_t row3Left = buttons[7]->left;
    labels[3] = AddLabel(UiRect{row3Left + bw + 5, row3Top, W, row3Top + bh}, kLabelLeftLine);
    const int32_t row4Top = row3Top + bh;
    if (!labels[3] || !row(10, 4, row4Top, kItemIconArt)) return false;
    labels[4] = AddLabel(UiRect{buttons[10]->left, row4Top, W, row4Top + bh}, kLabelLeftLine);
    if (!labels[4]) return false;
    // Both lie over item buttons, labels[3] over 8 and 9 and labels[4] over 10..13, so they start
    // hidden; showing one means hiding the buttons beneath it.
    labels[3]->hidden = labels[4]->hidden = 1;
    const int32_t x14 = (W - bw) / 2;
    const UiRect destroyRect{x14, row4Top, x14 + bw, row4Top + bh};
    buttons[kDestroyButton] = AddButton(destroyRect, true);
    if (!buttons[kDestroyButton]) return false;
    buttons[kDestroyButton]->SetIcon(kBuildingIconArt, 59, 58);
    // The remaining labels and pictures start hidden, stacked on the destroy button's rectangle. A
    // view that shows one has to give it its own place first.
    for (int32_t i = 5; i < kLabels; ++i) {
        labels[size_t(i)] = AddLabel(destroyRect, kLabelLeftLine);
        if (!labels[size_t(i)]) return false;
        labels[size_t(i)]->hidden = 1;
    }
    for (int32_t i = 5; i < kPictures; ++i) {
        auto picture = std::make_unique<ImageButton>();
        if (!picture->Create(&destroyRect, this, 0)) return false;
        picture->artId = kResourceIconArt;
        picture->hidden = 1;
        pictures[size_t(i)] = Adopt(std::move(picture));
    }
    // Has to come last, because the refresh uses labels and buttons without testing them for null.
    // Its result is ignored: without a game in play it returns false, and the page is still
    // complete.
    Refresh();
    SetNeedsRedraw(1);
    return true;
}

void SelectionInfoPage::SetNeedsRedraw(uint8_t value)
{
    SideBarPage::SetNeedsRedraw(value);
}

void SelectionInfoPage::SetPosition(int32_t x, int32_t y)
{
    SetNeedsRedraw(1);
    SideBarPage::SetPosition(x, y);
}

void SelectionInfoPage::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                             uint8_t controlsOff)
{
    // A child page draws only when forced, and even a forced call draws nothing while the redraw
    // flag is clear.
    if ((childFlag && !force) || !NeedsRedraw()) return;
    SideBarPage::Draw(x, y, buttonHeld, surface, force, controlsOff);
    if (controlsOff || !active) return;
    for (ImageButton* picture : pictures)
        if (picture) picture->Draw(surface, -1, -1, 0);
    for (IconButton* button : buttons)
        if (button) button->Draw(surface, x, y, buttonHeld);
    for (TextLabel* label : labels)
        if (label) label->Draw(surface, -1, -1, 0);
    if (healthBar) healthBar->Draw(surface, -1, -1, 0);
    SetNeedsRedraw(0);
}

// Returns kNotHandled on every path, also after acting, so the result does not tell the caller
// whether a button was hit.
int32_t SelectionInfoPage::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    SetNeedsRedraw(1);
    int32_t chosen = -1;
    for (int32_t j = 0; j < kButtons && chosen < 0; ++j) {
        IconButton* button = buttons[size_t(j)];
        if (button && !button->greyed && button->HitTest(x, y)) chosen = j;
    }
    if (chosen < 0) return kNotHandled;
    SideBarPageServices& services = GetPageServices();
    services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
    // The chosen button keeps its pressed state; the next refresh sets all of them from the
    // subject.
    for (int32_t j = 0; j < kButtons; ++j)
        if (j != chosen && buttons[size_t(j)]) buttons[size_t(j)]->SetPressed(false);

    Gamestate* state = Game();
    if (!state) return kNotHandled;
    const int32_t local = state->localPlayer;
    if (services.SelectionCount() > 1) {
        // Walking the local player's own list keeps orders away from selected foreign objects. The
        // command is worked out for each unit, since one button can mean different commands for
        // different units.
        if (PlayerObjectList* list = state->GetPlayerList(local)) {
            for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
                if (!o->TryAcquire()) continue;
                if (o->IsSelected() && services.IssueCommand(services.CommandForPageButton(chosen, o), o))
                    services.PlayAcknowledgement(o);
                o->Release();
            }
        }
        return kNotHandled;
    }
    BaseObject* selected = services.SelectedObject();
    if (selected && selected->GetLastOwner() == local) {
        // A failed acquire still ends in the return below, so a click meant for an object that is
        // going away does not turn into a new selection.
        if (selected->TryAcquire()) {
            if (chosen == kDestroyButton) Destroy(selected, local);
            else if (services.IssueCommand(services.CommandForPageButton(chosen, selected), selected))
                services.PlayAcknowledgement(selected);
            selected->Release();
        }
        return kNotHandled;
    }
    // Reached with nothing selected or with a foreign object. The destroy button must stay out: 14
    // - 7 would index one past the end of kSelectItems.
    if (chosen != kDestroyButton) SelectOwnUnits(chosen);
    return kNotHandled;
}

// The caller holds the object. Plans are signposts, and marker posts for a road or trench, that
// aim at the object or at the object's own target.
void SelectionInfoPage::Destroy(BaseObject* object, int32_t localPlayer)
{
    SideBarPageServices& services = GetPageServices();
    const int32_t owner = object->GetLastOwner();
    Gamestate* state = Game();
    // An owner outside 0..8 has no list; then only the object itself is destroyed.
    PlayerObjectList* list = state && owner >= 0 && owner <= 8 ? state->GetPlayerList(owner) : nullptr;
    if (list) {
        BaseObject* target = object->GetTarget();
        for (BaseObject* u = list->Next(nullptr); u; u = list->Next(u)) {
            if (!u->TryAcquire()) continue;
            const bool plan = u->Type == ObjectTypeId::Signpost ||
                              (u->Type == ObjectTypeId::MarkerPost && (u->GetBuildType() == ObjectTypeId::Road ||
                                                              u->GetBuildType() == ObjectTypeId::Trench));
            const BaseObject* aim = u->GetTarget();
            // The null test on target matters: without it, an object with no target would match
            // every plan that has none either.
            if (plan && (aim == object || (target && aim == target))) {
                services.SendDestroyObject(u);
            } else if (u == object && u->GetState(false) == ObjectState::UnderConstruction) {
                // A site destroyed first pays part of its delivered material
                // back. The walk goes on: the plans listed after the site go
                // with it as well.
                services.SendCastSpell(object, u->HexPosition.col, u->HexPosition.row, ToUnderlying(RitualId::Refund), localPlayer);
            }
            u->Release();
        }
    }
    // Sent after the walk, so a site's refund request goes out before the request that destroys
    // it.
    services.SendDestroyObject(object);
}

// Takes buttons 0..13. The walk covers the objects of all owners and sets the flag on each, so the
// old selection is replaced, not extended.
void SelectionInfoPage::SelectOwnUnits(int32_t button)
{
    Gamestate* state = Game();
    if (!state || !state->objectList) return;
    const bool byJob = button < 7;
    // Button 2 looks for job 15; button 9 gives kSelectItems[2], which is -2, any weapon.
    const int32_t wanted = byJob ? kButtonJobs[size_t(button)] : kSelectItems[button - 7];
    const ObjectList& list = *state->objectList;
    for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) {
        if (!o->TryAcquire()) {
            o->SetSelected(false, false);
            continue;
        }
        // No button stands for job 0, so a Raft cannot match a job button, though it can still
        // match by item.
        const int32_t job = o->Type == ObjectTypeId::Raft ? 0 : o->GetJob();
        const bool match = byJob ? job == wanted : CarriesSelectedItem(wanted, o->GetItem());
        const bool take = o->CanTakeOrders(false) && !o->IsComputerControlled() &&
                          o->GetLastOwner() == state->localPlayer && match;
        o->SetSelected(take, false);
        o->Release();
    }
}
