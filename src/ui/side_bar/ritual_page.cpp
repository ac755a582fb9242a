/*
 * Lets the player pick a ritual, which then waits in the Gamestate's pendingSpell for its target.
 * Init lays out the buttons and three labels, and each refresh recomputes every button's ritual,
 * icon and state from the local tribe, as its religion and race decide them. A click on a usable
 * button goes to Activate, which drops any earlier ritual or building placement before it sets the
 * new one. The refresh presses the button whose ritual is pending, so pendingSpell is what decides
 * the pressed button in the end. ReleaseRitualPageButtons lets code without a page pointer release
 * the buttons.
 */
#include "ui/side_bar/ritual_page.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "objects/object_texts.h"
#include "objects/object_type_table.h"
#include "objects/ritual_id.h"
#include "ui/refusal_notice.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_manager.h"

#include <string>
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/sound_id.h"
#include "world/tribe.h"

namespace {

constexpr int32_t kRitualIconArt = 305;
constexpr int16_t kRitualPageType = 63;
// Buttons 0..13: the rituals every tribe knows, and the six of the religion
// from R on (-1 marks those).
constexpr int32_t kButtonRituals[RitualPage::kButtons] = {
    ToUnderlying(RitualId::RaiseTotemPole), ToUnderlying(RitualId::RaiseAltar), ToUnderlying(RitualId::RaiseTemple),
    ToUnderlying(RitualId::Hero),           ToUnderlying(RitualId::Shaman),     ToUnderlying(RitualId::Dispel),
    -1, -1, -1, -1, -1, -1,
    ToUnderlying(RitualId::Offering),       ToUnderlying(RitualId::Refund)};
// Buttons 6 to 11 are the -1 entries of the table above, so this index must move with them.
constexpr int32_t kReligionFirstButton = 6;

int32_t ReligionFirstRitual(const Tribe* tribe)
{
    const int32_t religion = tribe ? tribe->GetReligion() : -1;
    return IsTribeReligion(religion) ? FirstReligionRitual(religion) : ToUnderlying(RitualId::None);
}

// What the ritual's icon frame adds, by religion and race.
int32_t IconFrameShift(int32_t ritual, const Tribe* tribe)
{
    const int32_t religion = tribe ? tribe->GetReligion() : -1;
    const int32_t race = tribe ? tribe->GetRace() : 0;
    switch (ritual) {
    case ToUnderlying(RitualId::Shaman):
    case ToUnderlying(RitualId::Hero): {
        // Religion adds 0 to 6 in steps of 2 and race adds 0, 8 or 16, so no two pairs share a
        // sum. A Saurian tribe of the Sky religion gets 4 + 16 = 20.
        const int32_t byReligion = religion == ReligionId::Earth ? 2 : religion == ReligionId::Sky ? 4 : religion == ReligionId::Death ? 6 : 0;
        const int32_t byRace = race == RaceId::Neanderthal ? 8 : race == RaceId::Saurian ? 16 : 0;
        return byReligion + byRace;
    }
    // Dispel and the three Raise rituals go by religion alone, each with its own offsets: Sky adds
    // 0 to the first and 6 to the others.
    case ToUnderlying(RitualId::Dispel): return religion == ReligionId::Earth ? 14 : religion == ReligionId::Death ? 28 : 0;
    case ToUnderlying(RitualId::RaiseTotemPole):
    case ToUnderlying(RitualId::RaiseAltar):
    case ToUnderlying(RitualId::RaiseTemple): return religion == ReligionId::Earth ? 2 : religion == ReligionId::Sky ? 6 : 0;
    default: return 0;
    }
}

}  // namespace

int32_t RitualPage::RitualForButton(int32_t button)
{
    if (button < 0 || button >= kButtons) return 0;
    if (kButtonRituals[button] >= 0) return kButtonRituals[button];
    // Counts on from the religion's first ritual: button 8 gives the first plus 2. The result thus
    // changes with the tribe's religion and is worked out anew on each call.
    return ReligionFirstRitual(LocalTribe()) + button - kReligionFirstButton;
}

RitualPage::Icon RitualPage::RitualIcon(int32_t ritual)
{
    Icon icon;
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (types && ritual >= 0 && ritual < kRitualCount) {
        // The table holds the art as an offset from kRitualIconArt: a value of 1 means art 306.
        icon.art = kRitualIconArt + types->Ritual(ritual).RitualValueA;
        icon.frame = types->Ritual(ritual).RitualValueB;
    }
    // Added to the table's frame, or to the Icon's initial one when there is no table or the
    // ritual is out of range.
    icon.frame += IconFrameShift(ritual, LocalTribe());
    return icon;
}

bool RitualPage::Init(int16_t type, const UiRect* rect)
{
    if (!SideBarPage::Create(type, rect, "")) return false;
    const int32_t w = Width(), sx = ButtonStepX(), sy = ButtonStepY();
    nameLabel = AddLabel(UiRect{10, 25, w - 10, 41}, kLabelCentredLine);
    costLabel = AddLabel(UiRect{10, 44, w - 10, 60}, kLabelCentredLine);
    if (!nameLabel || !costLabel) return false;
    auto make = [&](int32_t index, int32_t x, int32_t y) {
        IconButton* button = AddButton(UiRect{x, y, x + sx, y + sy});
        if (!button) return false;
        button->iconSprite = kRitualIconArt;
        buttons[size_t(index)] = button;
        return true;
    };
    // Buttons 12 and 13 stand as a centred pair above the others, although their indices come
    // last.
    const int32_t pairLeft = (w - 2 * sx) >> 1;
    if (!make(12, pairLeft, 63) || !make(13, pairLeft + sx, 63)) return false;
    // Buttons 0 to 11 fill a centred grid of three columns and four rows: index 7 lands in column
    // 1, row 2, both counted from 0.
    const int32_t gridLeft = (w - 3 * sx) >> 1, gridTop = 63 + sy + 2;
    for (int32_t index = 0; index < 12; ++index)
        if (!make(index, gridLeft + (index % 3) * sx, gridTop + (index / 3) * sy)) return false;
    const int32_t b = gridTop + 4 * sy;
    manaLabel = AddLabel(UiRect{10, b + 6, w - 10, b + 22}, kLabelCentredLine);
    if (!manaLabel) return false;
    Refresh();
    SetNeedsRedraw(1);
    return true;
}

bool RitualPage::HitTab(int32_t x, int32_t y)
{
    const Tribe* tribe = LocalTribe();
    // Unlike the research page, a quest does not close this tab; it needs an active tribe instead.
    return SideBarPage::HitTab(x, y) && Game() && !GetPageServices().RitualPageDisabled() && tribe &&
           tribe->IsActive();
}

void RitualPage::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                      uint8_t controlsOff)
{
    DrawPageWithControls(x, y, buttonHeld, surface, force, controlsOff);
}

bool RitualPage::Refresh()
{
    if (!SideBarPage::Refresh() || !Game()) return false;
    PageRefreshLock lock;
    return RefreshControls();
}

bool RitualPage::RefreshControls()
{
    Gamestate& state = *Game();
    const Tribe* tribe = LocalTribe();
    // Init makes manaLabel after all the buttons, so its presence shows that the loops below may
    // dereference every one of them.
    if (!nameLabel || !costLabel || !manaLabel || !buttons[kButtons - 1]) return false;

    int32_t interest = -1;
    bool usable = false;
    int32_t px = 0, py = 0;
    GetPageServices().PointerPosition(px, py);
    const bool modal = ModalOpen();
    // Neighbouring buttons share their edge, so a pointer there lies on two.
    // The first of them is the one pointed at: its name, its cost and
    // whether it can be cast all come from it, and it alone is lit, or the
    // labels would name one ritual with the other's verdict.
    for (int32_t j = 0; j < kButtons; ++j) {
        IconButton& button = *buttons[size_t(j)];
        const bool over = !modal && interest < 0 && button.HitTest(px, py);
        MarkIfChanged(button.iconHighlight, over && !button.greyed ? 1 : 0);
        if (!over) continue;
        // This is the verdict of the previous refresh, because greyed is set again only in the
        // loop further down.
        usable = !button.greyed;
        interest = j;
    }

    // The pending ritual also changes outside this page, and SetPressed below is not followed by a
    // redraw request of its own.
    if (state.pendingSpell != lastPendingRitual) {
        lastPendingRitual = state.pendingSpell;
        SetNeedsRedraw(1);
    }

    // With no button under the pointer, interest is -1 and RitualForButton returns 0. The labels
    // then describe the pending ritual instead, in the plain style.
    int32_t ritual = RitualForButton(interest);
    const bool named = !(interest == -1 || ritual == RitualId::None);
    if (!named) ritual = state.pendingSpell;
    const bool emphasis = ritual != RitualId::None && interest != -1;
    // The labels follow the pointer between the page's redraws: a text or
    // style changed here must be drawn, or the page goes on showing what
    // it named before the pointer came to rest.
    const std::string shownName = nameLabel->GetText(), shownCost = costLabel->GetText();
    // One remembered style is enough, since both labels are given the same one below.
    const int32_t shownStyle = nameLabel->style;
    nameLabel->SetText(ritual == RitualId::None ? GetText(ToUnderlying(TextId::NoRitual)) : GetRitualText(ritual));

    // Mana is kept in hundredths: a cost of 2500 shows as 25. Anything under 100 becomes 0 and
    // leaves the cost label empty.
    const int32_t cost = tribe ? tribe->GetRitualCost(ritual) / 100 : 0;
    const bool refused = interest >= 0 && !usable;
    // For a refused ritual the refusal text takes the place of the unit, so the number stays
    // visible beside it.
    const char* unit = GetText(refused ? ToUnderlying(TextId::CannotCastNow) : ToUnderlying(TextId::ManaUnit));
    costLabel->SetText(cost != 0 ? FormatBounded(kLineLength, "%u %s", unsigned(cost), unit).c_str() : "");
    const int32_t style = refused ? kStyleWarning : emphasis ? kStyleEmphasis : kStylePlain;
    nameLabel->style = style;
    costLabel->style = style;
    if (nameLabel->GetText() != shownName || costLabel->GetText() != shownCost || style != shownStyle)
        SetNeedsRedraw(1);

    for (int32_t j = 0; j < kButtons; ++j) {
        IconButton& button = *buttons[size_t(j)];
        const int32_t r = RitualForButton(j);
        button.SetPressed(r == state.pendingSpell);
        const Icon icon = RitualIcon(r);
        SetPageIcon(button, icon.art, icon.frame);
        // The two calls differ in the flag: a refusal with false greys the button, a refusal with
        // true hides it. Without a tribe every button is both.
        const uint8_t canCast = tribe && tribe->CanCastRitual(r, false) ? 1 : 0;
        // The page keeps its own copy of both answers so that a change asks for a redraw; greyed
        // and hidden are then assigned directly.
        MarkIfChanged(castable[size_t(j)], canCast);
        button.greyed = canCast ? 0 : 1;
        const uint8_t notLearned = tribe && tribe->CanCastRitual(r, true) ? 0 : 1;
        MarkIfChanged(unlearned[size_t(j)], notLearned);
        button.hidden = notLearned;
    }

    // The limit is in hundredths like the costs. Without a tribe the lowest cap is shown.
    const uint32_t limit = tribe ? tribe->GetManaLimit() : kMinManaCap;
    manaLabel->SetText(FormatBounded(kLineLength, "%s: %i", GetText(ToUnderlying(TextId::RitualMana)), int32_t(limit / 100)).c_str());
    return true;
}

int32_t RitualPage::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    for (int32_t j = 0; j < kButtons; ++j) {
        IconButton* button = buttons[size_t(j)];
        // A hidden button lets the search go on to a neighbour that shares the edge, while the
        // first visible one ends it, greyed or not. One click thus acts on one button at most.
        if (!button || button->hidden || !button->HitTest(x, y)) continue;
        if (button->greyed) {
            // A learned ritual the tribe cannot cast now (too little mana):
            // the message log says so, and nothing becomes pending.
            const int32_t ritual = RitualForButton(j);
            GetPageServices().AddNoticeMessage(
                RefusalNotice(GetRitualText(ritual), ToUnderlying(TextId::CannotCastNow)).c_str());
            break;
        }
        GetPageServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        Activate(j);
        break;
    }
    SetNeedsRedraw(1);
    return kNotHandled;
}

void RitualPage::Activate(int32_t button)
{
    if (button < 0 || button >= kButtons || !buttons[size_t(button)]) return;
    for (IconButton* other : buttons)
        if (other) other->SetPressed(false);
    buttons[size_t(button)]->SetPressed(true);
    const int32_t ritual = RitualForButton(button);
    Gamestate* state = Game();
    if (!state) return;
    // The old target, the placement type and its cursor go first and pendingSpell is set last; the
    // other way round, dropping the old ritual could take the new one with it.
    state->ClearSpellTarget();
    state->SetPlacementType(0);
    GetPageServices().SetPlacementCursor(false);
    state->pendingSpell = ritual;
    // The world's dropping of the old ritual released this one too.
    buttons[size_t(button)]->SetPressed(true);
}

void RitualPage::ReleaseButtons(int32_t index)
{
    // Only a negative index releases the buttons; zero and above leave them as they are.
    if (index >= 0) return;
    for (IconButton* button : buttons)
        if (button) button->SetPressed(false);
}

void ReleaseRitualPageButtons()
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    // The cast gives null when no such panel is found or it is of another class, and then nothing
    // happens.
    if (auto* page = dynamic_cast<RitualPage*>(panels->FindPanel(kRitualPageType))) page->ReleaseButtons(-1);
}
