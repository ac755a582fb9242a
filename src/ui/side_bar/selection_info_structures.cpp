// The selection page's displays of wrecks, construction sites, building
// plans and finished structures: the information labels 5..16 and the
// resource pictures 5..12 below the bar, and the default job and item of a
// hut on the job and item buttons.
#include "core/text_id.h"
#include "objects/object_type_id.h"
#include "ui/side_bar/selection_info_page.h"

#include "core/text_table.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_type_table.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <algorithm>

namespace {

// ShowSite uses only the width of this art's frame 0, as the side of its square icons and the
// height of its rows.
constexpr int32_t kGlyphArt = 297;
constexpr int32_t kResourceIconArt = 308;
// Label flags of the displays.
constexpr uint32_t kCentredLine = 20;
constexpr uint32_t kLeftLine = 17;
constexpr uint32_t kCentredWrapped = 12;
// Resource icon frames: the stone icon's normal frame, and the wood icon's.
constexpr int32_t kStoneIcon = 0;
constexpr int32_t kWoodIcon = 1;

// Reads the local player's level, whichever tribe owns the building on show, and gives 0 without a
// game state or technology table. Callers that print a multiplier add 1 themselves, so level 0
// reads x1.
int32_t LocalLevel(TechnologyId tech)
{
    const Gamestate* state = GetGamestate();
    return state && state->technology ? state->technology->GetLevel(ToUnderlying(tech), state->localPlayer) : 0;
}

std::string Number(int32_t value)
{
    return FormatBounded(kLineLength, "%i", value);
}

// The button of a hut's default job (0..6).
int32_t DefaultJobButton(int32_t job)
{
    // Gathering and raft unloading share button 2, so a hut set to either shows the same button. A
    // job without a button gives -1, which ShowHut must test before using the result as an index.
    switch (job) {
    case ToUnderlying(JobId::Guard): return 0;
    case ToUnderlying(JobId::Hunt): return 1;
    case ToUnderlying(JobId::Gather):
    case ToUnderlying(JobId::RaftUnloading): return 2;
    case ToUnderlying(JobId::Build): return 3;
    case ToUnderlying(JobId::Research): return 4;
    case ToUnderlying(JobId::Pray): return 5;
    case ToUnderlying(JobId::Breed): return 6;
    default: return -1;
    }
}

}  // namespace

// Adds kControlNoArt to the flags given. A negative font keeps the one the label has. The hidden
// state is left alone, so the caller must reveal the label itself.
void SelectionInfoPage::PlaceLabel(int32_t index, const UiRect& rect, uint32_t flags, const std::string& text,
                                   int32_t font)
{
    TextLabel& label = *labels[size_t(index)];
    label.SetFlags(flags | kControlNoArt);
    label.SetRect(rect.left, rect.top, rect.right, rect.bottom);
    if (font >= 0) label.font = font;
    label.SetText(text.c_str());
}

// Remembers the last value of a slot and asks for a redraw only when it changes. The slots mean
// different things from one display to the next: 0 holds stone, research points or food, 1 holds
// wood and 2 holds food needed.
void SelectionInfoPage::StoreResource(int32_t index, int32_t value)
{
    if (shown.resources[size_t(index)] == value) return;
    shown.resources[size_t(index)] = value;
    SetNeedsRedraw(1);
}

// One row of a stone icon and number and a wood icon and number from y down
// s pixels; the wood half starts at `split`.
void SelectionInfoPage::ShowResourceRow(int32_t label, int32_t picture, int32_t y, int32_t s, int32_t split,
                                        int32_t right, const std::string& stone, const std::string& wood)
{
    // With s = 16 and split = 90 the stone icon spans x 25 to 41 and its number 51 to 90; the wood
    // icon spans 95 to 111 and its number starts at 121. Label flags and hidden states are not set
    // here, so the caller sees to both.
    pictures[size_t(picture)]->SetRect(25, y, 25 + s, y + s);
    pictures[size_t(picture)]->SetFrames(kStoneIcon, kStoneIcon + 1, kStoneIcon + 2);
    pictures[size_t(picture + 1)]->SetRect(split + 5, y, split + 5 + s, y + s);
    pictures[size_t(picture + 1)]->SetFrames(kWoodIcon, kWoodIcon + 1, kWoodIcon + 2);
    labels[size_t(label)]->SetRect(35 + s, y, split, y + s);
    labels[size_t(label)]->SetText(stone.c_str());
    labels[size_t(label + 1)]->SetRect(split + 15 + s, y, right, y + s);
    labels[size_t(label + 1)]->SetText(wood.c_str());
}

// A wreck offers no jobs or items, so their buttons and labels 1 and 2 go, and the description
// takes the freed area. The destroy button is left as it was.
void SelectionInfoPage::ShowWreck(Facts&)
{
    for (int32_t j = 0; j < kDestroyButton; ++j) buttons[size_t(j)]->hidden = 1;
    labels[1]->hidden = labels[2]->hidden = 1;
    labels[0]->SetText(GetText(ToUnderlying(TextId::WreckTitle)));
    PlaceLabel(5, UiRect{20, buttonsTop + 4, Width() - 10, 245}, kCentredWrapped, GetText(ToUnderlying(TextId::WreckDescription)), 2);
    labels[5]->hidden = 0;
}

// Serves both a building site and a signpost, which marks a building only planned. f.subject must
// not be null. Labels 5 to 7 with pictures 5 and 6 show what was delivered, labels 8 to 10 with
// pictures 7 and 8 what is needed.
void SelectionInfoPage::ShowSite(Facts& f)
{
    BaseObject& o = *f.subject;
    const bool plan = f.now.type == ObjectTypeId::Signpost;
    // A signpost's own type says nothing of the building's cost, so the needs are looked up under
    // the type it plans.
    const int32_t shownType = plan ? o.GetBuildType() : f.now.type;
    const int32_t W = Width(), y0 = buttonsTop, half = W / 2;
    for (int32_t j = 0; j < kDestroyButton; ++j) buttons[size_t(j)]->hidden = 1;
    labels[1]->hidden = labels[2]->hidden = 1;
    buttons[kDestroyButton]->hidden = 0;
    const int32_t s = GetUiArt().GetFrameRect(kGlyphArt, 0).width;

    // A plan has received nothing: it stores zeros but shows dashes, which sets it apart from a
    // site with a real 0.
    const int32_t stone = plan ? 0 : o.GetDeliveredStone(), wood = plan ? 0 : o.GetDeliveredWood();
    StoreResource(0, stone);
    StoreResource(1, wood);
    PlaceLabel(5, UiRect{10, y0, W - 10, y0 + 20}, kCentredLine, GetText(ToUnderlying(TextId::SiteDelivered)));
    int32_t y = y0 + 20;
    ShowResourceRow(6, 5, y, s, half, W - 10, plan ? "-" : Number(stone), plan ? "-" : Number(wood));

    const ObjectTypeTable* types = GetObjectTypeTable();
    const bool known = types && ObjectTypeTable::IsValidType(shownType);
    const int32_t stoneNeeded = known ? types->Type(shownType).StoneNeeded : 0;
    const int32_t woodNeeded = known ? types->Type(shownType).WoodNeeded : 0;
    PlaceLabel(8, UiRect{10, y + s, W - 10, y + s + 20}, kCentredLine, GetText(ToUnderlying(TextId::SiteNeeded)));
    // Moves past the icon row and the second header. With buttonsTop 200 and s = 16 the headers
    // start at 200 and 236, the rows at 220 and 256.
    y = y + s + 20;
    ShowResourceRow(9, 7, y, s, half, W - 10, shownType == ObjectTypeId::Road ? "1+" : Number(stoneNeeded),
                    shownType == ObjectTypeId::Wall ? "1+" : Number(woodNeeded));

    uint32_t fill = 0;
    const uint32_t needed = uint32_t(stoneNeeded + woodNeeded);
    // The bar is full at 1024. With 3 stone and 2 wood delivered of 10 needed in all, 5 * 1024 /
    // 10 gives 512, half. Multiplying first keeps the fraction that integer division would drop,
    // and the test for 0 avoids a division by zero.
    if (!plan && needed != 0) fill = uint32_t(stone + wood) * 1024u / needed;
    healthBar->fillValue = int32_t(std::min<uint32_t>(fill, 1024));
    for (int32_t i = 5; i <= 10; ++i) labels[size_t(i)]->hidden = 0;
    for (int32_t i = 5; i <= 8; ++i) pictures[size_t(i)]->hidden = 0;
}

// Each case that uses them fills labels and pictures from index 5 without gaps and leaves their
// counts in shownLabels and shownPictures; the loops at the end reveal that many. Buttons and
// labels 1 and 2 are hidden first, and ShowHut, called from the switch, brings back those it
// needs.
void SelectionInfoPage::ShowStructure(Facts& f)
{
    for (int32_t j = 0; j < kDestroyButton; ++j) buttons[size_t(j)]->hidden = 1;
    labels[1]->hidden = labels[2]->hidden = 1;
    const int32_t W = Width(), y0 = buttonsTop;
    const int32_t s = GetUiArt().GetFrameRect(kResourceIconArt, 0).width;
    const Tribe* tribe = f.tribe;
    int32_t shownLabels = 0, shownPictures = 0;

    // Sets shownLabels itself, so a case that calls it needs no count of its own. narrow moves
    // both sides of the text in by another 10 pixels.
    auto describe = [&](int32_t text, const std::string* second, bool narrow = false) {
        const UiRect r = narrow ? UiRect{30, y0 + 4, W - 20, 245} : UiRect{20, y0 + 4, W - 10, 245};
        PlaceLabel(5, r, kCentredWrapped, GetText(text), 2);
        shownLabels = 1;
        if (second) {
            PlaceLabel(6, UiRect{r.left, 250, r.right, 270}, kCentredLine, *second);
            shownLabels = 2;
        }
    };
    const int32_t type = f.now.type;
    switch (type) {
    case ToUnderlying(ObjectTypeId::Tower): describe(ToUnderlying(TextId::TowerDescription), nullptr); break;
    case ToUnderlying(ObjectTypeId::NeanderthalHut):
    case ToUnderlying(ObjectTypeId::CroMagnonHut):
    case ToUnderlying(ObjectTypeId::DinosaurNest): ShowHut(f); break;
    case ToUnderlying(ObjectTypeId::NeanderthalCarver):
    case ToUnderlying(ObjectTypeId::CroMagnonCarver):
    case ToUnderlying(ObjectTypeId::SaurianCarver): {
        const int32_t stone = tribe ? tribe->GetStone() : 0, wood = tribe ? tribe->GetWood() : 0;
        const int32_t stoneNeeded = tribe ? tribe->GetStoneStillNeeded() : 0;
        const int32_t woodNeeded = tribe ? tribe->GetWoodStillNeeded() : 0;
        StoreResource(0, stone - stoneNeeded);
        StoreResource(1, wood - woodNeeded);
        const int32_t split = (W + 10) / 2;
        const TextId headers[4] = {TextId::StockHeader, TextId::SiteNeeded, TextId::StockLeftHeader, TextId::CarvingHeader};
        const std::string numbers[4][2] = {
            {Number(stone), Number(wood)},
            {Number(stoneNeeded), Number(woodNeeded)},
            {Number(stone - stoneNeeded), Number(wood - woodNeeded)},
            {FormatBounded(kLineLength, "x%i", LocalLevel(TechnologyId::StoneCarving) + 1),
             FormatBounded(kLineLength, "x%i", LocalLevel(TechnologyId::WoodCarving) + 1)},
        };
        int32_t top = y0 + 4;
        for (int32_t row = 0; row < 4; ++row) {
            // Each row takes three labels and two pictures: row 0 uses labels 5 to 7 and pictures
            // 5 and 6, row 3 labels 14 to 16 and pictures 11 and 12. The totals of 12 and 8 below
            // follow from this and must change with the number of rows.
            const int32_t header = 5 + 3 * row;
            PlaceLabel(header, UiRect{20, top, W - 15, top + 20}, kCentredLine, GetText(ToUnderlying(headers[row])));
            const int32_t y = top + 20;
            labels[size_t(header + 1)]->SetFlags(kLeftLine | kControlNoArt);
            labels[size_t(header + 2)]->SetFlags(kLeftLine | kControlNoArt);
            ShowResourceRow(header + 1, 5 + 2 * row, y, s, split, W, numbers[row][0], numbers[row][1]);
            top = y + s;
        }
        shownLabels = 12;
        shownPictures = 8;
        break;
    }
    case ToUnderlying(ObjectTypeId::NeanderthalArmory):
    case ToUnderlying(ObjectTypeId::CroMagnonArmory):
    case ToUnderlying(ObjectTypeId::SaurianArmory): {
        const std::string bonus = FormatBounded(kLineLength, "%s: +%i", GetText(ToUnderlying(TextId::WeaponBonus)), LocalLevel(TechnologyId::WeaponDamage));
        describe(ToUnderlying(TextId::ArmoryDescription), &bonus);
        break;
    }
    case ToUnderlying(ObjectTypeId::Campfire): {
        const int32_t points = tribe ? tribe->researchThisTick : 0;
        StoreResource(0, points);
        const std::string line = FormatBounded(kLineLength, "%s: %u", GetText(ToUnderlying(TextId::ResearchPoints)), unsigned(points));
        describe(ToUnderlying(TextId::CampfireDescription), &line);
        break;
    }
    case ToUnderlying(ObjectTypeId::YakCorral):
    case ToUnderlying(ObjectTypeId::BeeHive):
    case ToUnderlying(ObjectTypeId::WheatField): {
        const int32_t food = tribe ? tribe->GetFood() : 0, needed = tribe ? tribe->GetFoodNeeded() : 0;
        // The balance is not stored, as it follows from these two: a change in either already asks
        // for a redraw.
        StoreResource(0, food);
        StoreResource(2, needed);
        const int32_t balance = food - needed;
        // A negative balance brings its own minus sign, so only 0 and above get a plus: 12 food
        // against 15 needed gives -3, equal amounts give +0.
        const std::string lines[3] = {
            FormatBounded(kLineLength, "%s: %i", GetText(ToUnderlying(TextId::Food)), food),
            FormatBounded(kLineLength, "%s: %i", GetText(ToUnderlying(TextId::FoodNeeded)), needed),
            FormatBounded(kLineLength, balance < 0 ? "%s: %i" : "%s: +%i", GetText(ToUnderlying(TextId::FoodBalance)), balance),
        };
        for (int32_t k = 0; k < 3; ++k)
            PlaceLabel(5 + k, UiRect{20, y0 + 4 + 20 * k, W - 15, y0 + 24 + 20 * k}, kCentredLine, lines[k]);
        shownLabels = 3;
        const int32_t farming = LocalLevel(TechnologyId::WheatFieldFood);
        // Only a wheat field with at least one level adds this fourth line, so a bonus of +0 is
        // not shown.
        if (type == ObjectTypeId::WheatField && farming >= 1) {
            PlaceLabel(8, UiRect{20, 250, W - 15, 270}, kCentredLine,
                       FormatBounded(kLineLength, "%s: +%i", GetText(ToUnderlying(TextId::WheatBonus)), farming));
            shownLabels = 4;
        }
        break;
    }
    case ToUnderlying(ObjectTypeId::WaterCistern):
    case ToUnderlying(ObjectTypeId::PoisonCistern):
    case ToUnderlying(ObjectTypeId::MedicineCistern):
    case ToUnderlying(ObjectTypeId::TarCistern): {
        constexpr TextId kTexts[4] = {TextId::WaterCisternDescription, TextId::PoisonCisternDescription,
                                      TextId::MedicineCisternDescription, TextId::TarCisternDescription};
        const std::string line =
            FormatBounded(kLineLength, "%s: x%u", GetText(ToUnderlying(TextId::RefillRate)), unsigned(LocalLevel(TechnologyId::RefillRate) + 1));
        // Works only while the four cistern ids run from 54 to 57 in the order of kTexts.
        // Renumbering them in ObjectTypeId would pick the wrong text or read outside the array.
        describe(ToUnderlying(kTexts[type - 54]), &line);
        break;
    }
    case ToUnderlying(ObjectTypeId::EarthTotemPole):
    case ToUnderlying(ObjectTypeId::DeathTotemPole):
    case ToUnderlying(ObjectTypeId::SkyTotemPole): {
        const std::string line = GetText(ToUnderlying(TextId::TotemPoleLabel));
        describe(ToUnderlying(TextId::TotemPoleDescription), &line);
        break;
    }
    case ToUnderlying(ObjectTypeId::EarthAltar):
    case ToUnderlying(ObjectTypeId::DeathAltar):
    case ToUnderlying(ObjectTypeId::SkyAltar): {
        const std::string line = GetText(ToUnderlying(TextId::AltarLabel));
        describe(ToUnderlying(TextId::AltarDescription), &line, true);
        break;
    }
    case ToUnderlying(ObjectTypeId::EarthTemple):
    case ToUnderlying(ObjectTypeId::DeathTemple):
    case ToUnderlying(ObjectTypeId::SkyTemple): {
        const std::string line = GetText(ToUnderlying(TextId::TempleLabel));
        describe(ToUnderlying(TextId::TempleDescription), &line);
        break;
    }
    case ToUnderlying(ObjectTypeId::RockShrine): describe(ToUnderlying(TextId::RockShrineDescription), nullptr); break;
    default: break;
    }
    // These loops only reveal. None of the displays here hides labels or pictures from 5 up, so
    // those of the previous subject have to be hidden before this runs.
    for (int32_t i = 0; i < shownLabels; ++i) labels[size_t(5 + i)]->hidden = 0;
    for (int32_t i = 0; i < shownPictures; ++i) pictures[size_t(5 + i)]->hidden = 0;
}

// Starts with all job and item buttons visible and enabled, then greys what the tribe cannot use,
// and only then sets the pressed looks, because a greyed button is not shown pressed as the
// default.
void SelectionInfoPage::ShowHut(Facts& f)
{
    SideBarPageServices& services = GetPageServices();
    for (int32_t j = 0; j < kDestroyButton; ++j) {
        buttons[size_t(j)]->hidden = 0;
        buttons[size_t(j)]->greyed = 0;
    }
    if (!f.now.own) {
        // A foreign hut shows none of the local tribe's defaults, nor the
        // pressed look the previous subject left.
        for (int32_t j = 0; j < kDestroyButton; ++j) buttons[size_t(j)]->SetPressed(false);
        return;
    }
    const Tribe* tribe = f.tribe;
    auto job = [tribe](int32_t j) { return tribe && tribe->IsJobAvailable(j); };
    auto item = [tribe](int32_t i) { return tribe && tribe->IsItemAvailable(i); };
    // Indexed by button: 0 to 6 are the jobs in the order of DefaultJobButton, 7 is no item and 8
    // to 13 are items. Button 9 stands for five items and is greyed only when none of them is
    // available. Without a tribe, job and item both answer false.
    const bool disabled[kDestroyButton] = {
        false,
        false,
        false,
        services.BuildPageDisabled(),
        services.ResearchPageDisabled() || !job(2),
        services.RitualPageDisabled() || !job(9),
        false,
        false,
        !item(3),
        !(item(4) || item(5) || item(10) || item(8) || item(7)),
        !item(13),
        !item(14),
        !item(15),
        !item(16),
    };
    for (int32_t j = 0; j < kDestroyButton; ++j) {
        if (!disabled[j]) continue;
        buttons[size_t(j)]->greyed = 1;
        buttons[size_t(j)]->needsRedraw = 1;
    }
    const int32_t hovered = UpdateHover(f, true);
    f.highlight = hovered >= 0;
    labels[1]->hidden = 0;
    for (int32_t j = 0; j <= 7; ++j) buttons[size_t(j)]->SetPressed(false);

    const int32_t jobButton = tribe ? DefaultJobButton(tribe->defaultJob) : -1;
    // A default job that cannot be used now is not pressed, yet the lines below still name it,
    // since they test only jobButton.
    if (jobButton >= 0 && !buttons[size_t(jobButton)]->greyed) buttons[size_t(jobButton)]->SetPressed(true);
    std::string jobLine = f.now.jobLine, itemLine = f.now.itemLine;
    if (hovered >= 0 && hovered <= 6) {
        jobLine = GetText(ToUnderlying(TextId::HutJobHover));
        itemLine = buttons[size_t(hovered)]->GetText();
    } else if (jobButton >= 0) {
        jobLine = GetText(ToUnderlying(TextId::HutDefaultJob));
        itemLine = buttons[size_t(jobButton)]->GetText();
    }
    labels[1]->SetText(jobLine.c_str());
    labels[2]->SetText(itemLine.c_str());
    labels[2]->hidden = 0;

    IconButton& weapon = *buttons[9];
    // Must come before the hover lines at the end, which read this caption back when button 9 is
    // hovered.
    weapon.SetText(GetText(ToUnderlying(TextId::ArmedMembers)));
    if (f.now.type == ObjectTypeId::CroMagnonHut) weapon.SetIcon(weapon.iconSprite, 9, 8);
    else if (f.now.type == ObjectTypeId::DinosaurNest) weapon.SetIcon(weapon.iconSprite, 19, 18);
    else weapon.SetIcon(weapon.iconSprite, 13, 12);

    for (int32_t j = 8; j <= 13; ++j) buttons[size_t(j)]->SetPressed(false);
    const int32_t itemButton = tribe ? SelectionItemButton(tribe->defaultItem) : -1;
    if (itemButton >= 0 && !buttons[size_t(itemButton)]->greyed) buttons[size_t(itemButton)]->SetPressed(true);
    // Comes last so that a hovered item button replaces the job lines written above.
    if (hovered >= 7) {
        labels[1]->SetText(GetText(ToUnderlying(TextId::HutItemHover)));
        labels[2]->SetText(hovered == 7 ? GetText(ToUnderlying(TextId::HutNoItemHover)) : buttons[size_t(hovered)]->GetText().c_str());
    }
}
