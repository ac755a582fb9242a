/*
 * Runs the side bar page from which buildings are placed, with a name label, a cost label and a
 * grid of icon buttons. Two tables, indexed by button and race column, give each button its
 * building and its icon. RefreshControls recomputes every button and both labels from the game
 * state, the technology table and the pointer, and asks for a redraw only when something differs.
 * A release goes to Activate, which starts a placement or removes plans, or to RefuseBuilding when
 * the button is greyed; refusedButton carries that refusal into the following refreshes.
 */
#include "core/text_id.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "ui/side_bar/build_page.h"

#include "core/text_table.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "ui/refusal_notice.h"
#include "ui/side_bar/page_services.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/sound_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {

// The cost text's buffer, as the labels take it.
constexpr size_t kCostTextLength = 99;
// The cost label's text for a building whose technology is not owned.

// The tables below have one column per race.
enum : int { kNeanderthalColumn, kCromagnonColumn, kSaurianColumn, kRaceColumns };

// A button's building for each race's column; -1 where the race has none.
struct RaceBuildings {
    int32_t byRace[kRaceColumns];
    constexpr int32_t operator[](int column) const { return byRace[column]; }
};
// Being negative, it makes RefreshControls hide the button and keeps Activate from starting a
// placement.
constexpr int32_t kNoBuilding = -1;
constexpr RaceBuildings NoBuilding() { return {{kNoBuilding, kNoBuilding, kNoBuilding}}; }
constexpr RaceBuildings EveryRace(ObjectTypeId type)
{
    return {{ToUnderlying(type), ToUnderlying(type), ToUnderlying(type)}};
}
// The arguments follow the order of the column enum; swapping them would give a race another's
// building.
constexpr RaceBuildings EachRace(ObjectTypeId neanderthal, ObjectTypeId cromagnon, ObjectTypeId saurian)
{
    return {{ToUnderlying(neanderthal), ToUnderlying(cromagnon), ToUnderlying(saurian)}};
}
constexpr RaceBuildings NoSaurian(ObjectTypeId neanderthal, ObjectTypeId cromagnon)
{
    return {{ToUnderlying(neanderthal), ToUnderlying(cromagnon), kNoBuilding}};
}

// Buildings by button and race.
constexpr RaceBuildings kTypes[BuildPage::kButtons] = {
    NoBuilding(),
    EveryRace(ObjectTypeId::Campfire),
    EachRace(ObjectTypeId::NeanderthalCarver, ObjectTypeId::CroMagnonCarver, ObjectTypeId::SaurianCarver),
    EachRace(ObjectTypeId::NeanderthalHut, ObjectTypeId::CroMagnonHut, ObjectTypeId::DinosaurNest),
    EveryRace(ObjectTypeId::Trench),
    EveryRace(ObjectTypeId::Road),
    EveryRace(ObjectTypeId::Raft),
    EveryRace(ObjectTypeId::Wall),
    EveryRace(ObjectTypeId::YakCorral),
    EveryRace(ObjectTypeId::BeeHive),
    EveryRace(ObjectTypeId::WheatField),
    EachRace(ObjectTypeId::NeanderthalArmory, ObjectTypeId::CroMagnonArmory, ObjectTypeId::SaurianArmory),
    EveryRace(ObjectTypeId::WaterCistern),
    EveryRace(ObjectTypeId::PoisonCistern),
    EveryRace(ObjectTypeId::MedicineCistern),
    EveryRace(ObjectTypeId::TarCistern),
    NoSaurian(ObjectTypeId::RockShrine, ObjectTypeId::Tower),
    NoSaurian(ObjectTypeId::RockIdol, ObjectTypeId::JavelinThrower),
    NoSaurian(ObjectTypeId::Golem, ObjectTypeId::Catapult),
};
// Rows run in the same order as kTypes and must be changed together with it. Row 0 has an icon but
// no building, as that button removes plans. The last three rows hold -1 where the Saurian column
// has no building.
constexpr int32_t kIconFrames[BuildPage::kButtons][kRaceColumns] = {
    {58, 58, 58}, {0, 0, 0},    {10, 10, 10}, {8, 20, 30},  {40, 40, 40}, {50, 50, 50}, {60, 60, 60},
    {70, 70, 70}, {2, 2, 2},    {12, 12, 12}, {22, 22, 22}, {18, 28, 38}, {32, 32, 32}, {42, 42, 42},
    {52, 52, 52}, {62, 62, 62}, {72, 4, -1},  {34, 24, -1}, {74, 64, -1},
};

// Column of the race in the tables above.
int RaceColumn()
{
    // Without a game state PageRace gets a null tribe. A result that is neither Neanderthal nor
    // Saurian falls to the Cro-Magnon column, so the index is always valid.
    switch (PageRace(GetGamestate() ? GetGamestate()->GetTribe(GetGamestate()->localPlayer) : nullptr)) {
    case ToUnderlying(RaceId::Neanderthal): return kNeanderthalColumn;
    case ToUnderlying(RaceId::Saurian): return kSaurianColumn;
    default: return kCromagnonColumn;
    }
}

}  // namespace

int32_t BuildPage::TypeForButton(int32_t button)
{
    // Starts at 1, whereas the icon lookup starts at 0: button 0 has a picture but no type. The
    // value -1, meaning no button, is also answered with -1, so callers need not test for it.
    if (button < 1 || button >= kButtons) return -1;
    return kTypes[button][RaceColumn()];
}

int32_t BuildPage::IconFrameForButton(int32_t button)
{
    if (button < 0 || button >= kButtons) return -1;
    return kIconFrames[button][RaceColumn()];
}

std::string BuildPage::CostText(int32_t type)
{
    // Wall and road get a fixed "1+" text before the type table is consulted, so their costs in
    // that table are never shown.
    if (type == ObjectTypeId::Wall) return FormatBounded(kCostTextLength, "%i+ %s", 1, GetText(ToUnderlying(TextId::Wood)));
    if (type == ObjectTypeId::Road) return FormatBounded(kCostTextLength, "%i+ %s", 1, GetText(ToUnderlying(TextId::Stone)));
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (!types || !ObjectTypeTable::IsValidType(type)) return {};
    const int32_t stone = types->Type(type).StoneNeeded, wood = types->Type(type).WoodNeeded;
    // Stone 3 and wood 5 show both amounts, with a separate text for stone when wood follows it. A
    // single material shows alone, and a building that needs neither gives an empty text.
    if (stone && wood) return FormatBounded(kCostTextLength, "%i %s %i %s", stone, GetText(ToUnderlying(TextId::StoneBeforeWood)), wood, GetText(ToUnderlying(TextId::Wood)));
    if (stone) return FormatBounded(kCostTextLength, "%i %s", stone, GetText(ToUnderlying(TextId::Stone)));
    if (wood) return FormatBounded(kCostTextLength, "%i %s", wood, GetText(ToUnderlying(TextId::Wood)));
    return {};
}

bool BuildPage::Init(int16_t type, const UiRect* rect)
{
    if (!SideBarPage::Create(type, rect, "")) return false;
    const int32_t w = Width(), sx = ButtonStepX(), sy = ButtonStepY();
    nameLabel = AddLabel(UiRect{10, 30, w - 10, 46}, kLabelCentredLine);
    costLabel = AddLabel(UiRect{10, 49, w - 10, 65}, kLabelCentredLine);
    if (!nameLabel || !costLabel) return false;
    // Four rows of four and a row of three, touching.
    int32_t index = 0;
    for (int32_t row = 0; row < 5; ++row) {
        const int32_t count = row < 4 ? 4 : 3;
        // Centres the row by halving the space left over. On a page 180 wide with steps of 40,
        // four buttons start at 10 and three at 30.
        const int32_t x0 = (w - count * sx) >> 1, y = 67 + row * sy;
        for (int32_t column = 0; column < count; ++column, ++index) {
            IconButton* button = AddButton(UiRect{x0 + column * sx, y, x0 + (column + 1) * sx, y + sy});
            if (!button) return false;
            // The frame is only a placeholder, since the right one depends on the local player's
            // race and is set by RefreshControls.
            SetPageIcon(*button, kBuildingIconArt, -1);
            button->iconFrame = 0;
            // The grid yields 4 * 4 + 3 = 19 buttons. This must agree with kButtons, because
            // RefreshControls uses every entry without a null test.
            buttons[size_t(index)] = button;
        }
    }
    // The result is not checked: the page counts as made even when there is nothing to refresh
    // from yet.
    Refresh();
    SetNeedsRedraw(1);
    return true;
}

bool BuildPage::HitTab(int32_t x, int32_t y)
{
    SideBarPageServices& services = GetPageServices();
    return SideBarPage::HitTab(x, y) && services.ControllerExists() && !services.BuildPageDisabled() &&
           !services.IsQuest();
}

void BuildPage::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                     uint8_t controlsOff)
{
    DrawPageWithControls(x, y, buttonHeld, surface, force, controlsOff);
}

bool BuildPage::Refresh()
{
    // An empty first entry means the buttons have not been made, and RefreshControls would then
    // follow null pointers.
    if (!SideBarPage::Refresh() || !buttons[0]) return false;
    // Lives until the return, so it spans the whole of RefreshControls.
    PageRefreshLock lock;
    return RefreshControls();
}

bool BuildPage::RefreshControls()
{
    Gamestate* state = Game();
    // Without a game or a technology table the controls keep their last look, and this still
    // counts as success.
    if (!state || !state->technology) return true;
    SideBarPageServices& services = GetPageServices();
    const TechnologyTable& tech = *state->technology;
    const int32_t player = state->localPlayer;

    // Set on every pass and not once in Init, as the race column follows the local player.
    for (int32_t j = 0; j < kButtons; ++j) SetPageIcon(*buttons[size_t(j)], kBuildingIconArt, IconFrameForButton(j));

    // The button the labels speak of, -1 for none. Later steps override earlier ones: the pointer,
    // then the building being placed, then a refusal. With the pointer on button 1 while button
    // 3's building is being placed, the labels show 3; a standing refusal of 11 would show 11
    // instead.
    int32_t interest = -1;
    bool usable = false;
    int32_t px = 0, py = 0;
    services.PointerPosition(px, py);
    const bool modal = ModalOpen();
    for (int32_t j = 0; j < kButtons; ++j) {
        IconButton& button = *buttons[size_t(j)];
        const bool over = !modal && button.HitTest(px, py);
        if (over) {
            usable = !button.greyed;
            interest = j;
        }
        MarkIfChanged(button.iconHighlight, over && !button.greyed ? 1 : 0);
    }

    // Kept apart because the placement loop may overwrite interest, while the refusal test further
    // down needs the button really under the pointer.
    const int32_t pointed = interest;

    if (state->placementType != lastPlacementType) {
        lastPlacementType = state->placementType;
        SetNeedsRedraw(1);
    }

    // Each look that changes marks the page for redraw.
    for (int32_t j = 1; j < kButtons; ++j) {
        IconButton& button = *buttons[size_t(j)];
        const int32_t type = TypeForButton(j);
        // The test for type >= 0 keeps a button without a building from matching a placementType
        // of -1.
        const bool placing = services.PlacementMode() && type >= 0 && state->placementType == type;
        MarkIfChanged(button.pressed, placing ? 1 : 0);
        if (placing) {
            interest = j;
            usable = true;
        }
        if (type < 0) {
            MarkIfChanged(button.hidden, 1);
            // Leaves before the technology lookup, which needs a real type.
            continue;
        }
        const int32_t required = TechnologyTable::RequiredTechForType(type);
        const bool owned = tech.IsOwned(player, required);
        MarkIfChanged(button.greyed, owned ? 0 : 1);
        // A building has three looks: owned shows it normally, not owned but allowed shows it
        // greyed, and neither hides it.
        MarkIfChanged(button.hidden, !owned && !tech.IsAllowed(player, required) ? 1 : 0);
    }

    // A refusal is the newest thing said: it stands before the building
    // being placed, and gives way to the next button the pointer names and
    // to a building that has become usable.
    if (refusedButton >= 0 && ((pointed >= 0 && pointed != refusedButton) ||
                               !buttons[size_t(refusedButton)]->greyed || buttons[size_t(refusedButton)]->hidden))
        refusedButton = -1;
    if (refusedButton >= 0) {
        interest = refusedButton;
        usable = false;
    }

    const int32_t type = TypeForButton(interest);
    bool emphasis = false;
    std::string name, cost;
    // Covers both button 0 and no button at all; only button 0 gets the name for removing plans
    // and the emphasis.
    if (type < 1) {
        emphasis = interest == 0;
        name = GetText(interest == 0 ? ToUnderlying(TextId::RemovePlansName) : ToUnderlying(TextId::NoBuildingName));
        cost = GetText(ToUnderlying(TextId::Placeholder));
    } else {
        name = GetObjectTypeText(type);
        emphasis = usable;
        cost = usable ? CostText(type) : GetText(ToUnderlying(TextId::BuildNotKnown));
    }
    ShowLabel(*nameLabel, name, emphasis ? kStyleEmphasis : kStylePlain);
    ShowLabel(*costLabel, cost, emphasis ? kStyleEmphasis : kStylePlain);

    const Tribe* tribe = LocalTribe();
    const uint8_t plans = tribe && tribe->lastTypeCounts[IdIndex(ObjectTypeId::Signpost)] >= 1 ? 1 : 0;
    // The flag should be the opposite of plans, so equal values mean it is out of date. Greyed 1
    // with plans 1 becomes 0, and greyed 0 with plans 0 becomes 1; otherwise no redraw is asked
    // for.
    if (buttons[0]->greyed == plans) {
        buttons[0]->greyed = plans ? 0 : 1;
        SetNeedsRedraw(1);
    }
    return true;
}

int32_t BuildPage::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    // Every button comes up even when the release is outside the page, so none stays pressed.
    // Entries may still be null here if Init did not finish.
    for (IconButton* button : buttons)
        if (button) button->SetPressed(false);
    if (!outside) {
        // Forgotten before the buttons are tested, so a refusal raised by this same release is not
        // wiped out.
        refusedButton = -1;
        for (int32_t j = 0; j < kButtons; ++j) {
            IconButton* button = buttons[size_t(j)];
            if (!button || !button->HitTest(x, y)) continue;
            if (button->greyed) {
                RefuseBuilding(j);
                continue;
            }
            GetPageServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
            Activate(j);
        }
    }
    SetNeedsRedraw(1);
    return kNotHandled;
}

void BuildPage::RefuseBuilding(int32_t button)
{
    const int32_t type = TypeForButton(button);
    // Button 0 has no type, so a click on it while there are no plans to remove gives no refusal.
    if (type < 1 || !nameLabel || !costLabel) return;
    // A building the tribe cannot build yet: its name and the reason, on
    // the page and in the message log, and no placement begins.
    const std::string name = GetObjectTypeText(type);
    // Remembered so that the next RefreshControls keeps these labels instead of replacing them
    // with the pointer's or the placement's text.
    refusedButton = button;
    ShowLabel(*nameLabel, name, kStylePlain);
    ShowLabel(*costLabel, GetText(ToUnderlying(TextId::BuildNotKnown)), kStylePlain);
    GetPageServices().AddNoticeMessage(RefusalNotice(name, ToUnderlying(TextId::BuildNotKnown)).c_str());
}

void BuildPage::ShowLabel(TextLabel& label, const std::string& text, int32_t style)
{
    // RefreshControls calls this on every pass. Leaving when both text and style match avoids a
    // redraw each time, and a change of style alone still counts.
    if (label.GetText() == text && label.style == style) return;
    label.SetText(text.c_str());
    label.style = style;
    SetNeedsRedraw(1);
}

void BuildPage::Activate(int32_t button)
{
    if (button < 0 || button >= kButtons || !buttons[size_t(button)]) return;
    SideBarPageServices& services = GetPageServices();
    Gamestate* state = Game();
    if (button > 0) {
        const int32_t type = TypeForButton(button);
        if (type >= 0 && state) {
            // Only the placement type and the cursor change here; the button's pressed look comes
            // from the next RefreshControls, which compares this type with each button's.
            state->SetPlacementType(type);
            services.SetPlacementCursor(true);
        }
    } else if (state && state->objectList) {
        const ObjectList& list = *state->objectList;
        for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) {
            // An object that cannot be acquired is passed over and must not be released. One that
            // was acquired is released below whether or not it matched, so each success has
            // exactly one Release.
            if (!o->TryAcquire()) continue;
            // The type and the last owner must both match, so other players' signposts are left
            // alone. The removal is sent as a request, not done on the list being walked.
            if (o->Type == ObjectTypeId::Signpost && o->GetLastOwner() == state->localPlayer) services.SendDestroyObject(o);
            o->Release();
        }
    }
    SetNeedsRedraw(1);
}
