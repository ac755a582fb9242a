// The refresh of the selection page: the subject, its summary, the title,
// job and item lines, the buttons of units and groups, the tribe overview,
// the statistic pictures and the bar's pointer text.
#include "core/text_id.h"
#include "objects/object_texts.h"
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "ui/side_bar/selection_info_page.h"

#include "core/text_table.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "ui/side_bar/page_services.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <algorithm>
#include <strings.h>

namespace {

// Types that go to ShowUnit even when their category is a structure's, because RefreshControls
// sends only structures without this mark to ShowStructure.
bool IsSiegeType(int32_t type)
{
    return type == ObjectTypeId::JavelinThrower || type == ObjectTypeId::Catapult || type == ObjectTypeId::RockIdol || type == ObjectTypeId::Golem;
}

// A null text becomes an empty line, and a longer one is cut at kLineLength bytes.
std::string Cut(const char* text)
{
    std::string out = text ? text : "";
    if (out.size() > kLineLength) out.resize(kLineLength);
    return out;
}

// The title of tribe members by type: name text and the interface font's
// glyph for the sex (28 male, 29 female, 30 Saurian).
struct MemberTitle {
    int32_t type, nameText;
    char glyph;
};
// A type missing from this table keeps its plain object type text as the title.
constexpr MemberTitle kMemberTitles[] = {{0, 127, 28}, {1, 127, 29}, {3, 126, 28}, {4, 126, 29}, {10, 128, 30}};

// The button of a job (0..6); -1 none.
int32_t JobButton(int32_t job)
{
    // The results have to follow the order of kButtonJobs. The Mixed job of a group has no case
    // and gives -1, so no job button is shown pressed for it.
    switch (job) {
    case ToUnderlying(JobId::Guard): return 0;
    case ToUnderlying(JobId::Hunt): return 1;
    case ToUnderlying(JobId::Gather): return 2;
    case ToUnderlying(JobId::Build): return 3;
    case ToUnderlying(JobId::Research): return 4;
    case ToUnderlying(JobId::Pray): return 5;
    case ToUnderlying(JobId::Breed): return 6;
    default: return -1;
    }
}

}  // namespace

// Five weapon items share button 9, whose icon and name ShowUnit picks by the unit's type. Items 0
// and 1 give -1, so button 7 is not shown pressed for them.
int32_t SelectionItemButton(int32_t item)
{
    switch (item) {
    case 3: return 8;
    case 4:
    case 5:
    case 7:
    case 8:
    case 10: return 9;
    case 13: return 10;
    case 14: return 11;
    case 15: return 12;
    case 16: return 13;
    default: return -1;
    }
}

const char* ItemLineText(int32_t item, int32_t type)
{
    // The type matters only for item 0. The -1 of a group with differing items is passed on as it
    // is.
    if (item != ItemKind::None) return GetItemKindText(item);
    using enum ObjectTypeId;
    if (type == Saurian) return GetItemKindText(ToUnderlying(ItemKind::NoItemSaurian));
    if (type == NeanderthalMale || type == NeanderthalFemale || type == CromagnonMale || type == CromagnonFemale)
        return GetItemKindText(ToUnderlying(ItemKind::NoItemPerson));
    if (type == Raptor || type == Pterodactyl || type == TRex || type == Shark)
        return GetItemKindText(ToUnderlying(ItemKind::NoItemAnimal));
    return GetItemKindText(ToUnderlying(ItemKind::None));
}

bool SelectionInfoPage::Refresh()
{
    if (!SideBarPage::Refresh()) return false;
    const Gamestate* state = Game();
    // RefreshControls uses the game state and the bar without testing them, so both are checked
    // here first.
    if (!state || (state->mode != kModeRunning && state->mode != kModePaused) || !healthBar) return false;
    // Held until the return, so it covers the whole of RefreshControls.
    PageRefreshLock lock;
    return RefreshControls();
}

// Works in a fixed order: choose and hold the subject, summarise it, compare with what was shown,
// narrow the buttons by the tribe, reset visibility, run one view, then the statistics. The
// subject stays acquired from its choice to the Release at the end, so an early return added in
// between would leak that hold.
bool SelectionInfoPage::RefreshControls()
{
    Gamestate& state = *Game();
    SideBarPageServices& services = GetPageServices();
    Facts f;
    services.PointerPosition(f.pointerX, f.pointerY);
    // The title line names the statistic picture or the bar under the
    // pointer: a name that changes must be drawn, or the page goes on
    // showing the name of where the pointer was before.
    const std::string shownTitle = labels[0]->GetText();

    // The subject: the selection, the group, or the object under the pointer.
    BaseObject* selected = services.SelectedObject();
    f.group = services.SelectionCount() > 1;
    // The pointer picks a subject only when nothing is selected and no modal window is open.
    if (!selected && !f.group && !ModalOpen()) {
        selected = services.PickObject(f.pointerX, f.pointerY);
        if (selected && selected->IsPetrified()) selected = nullptr;
        const int32_t local = state.localPlayer;
        // For a local player of 1..8, an object on a hex that tribe has not explored, or off the
        // map, is dropped; otherwise the page would give away what stands there. Other local
        // player numbers skip this test.
        if (selected && local >= 1 && local <= 8) {
            const HexMap* map = GetHexMap();
            const HexPos& at = selected->HexPosition;
            if (!map || !map->ContainsCoord(at.col, at.row) || !map->IsExploredBy(at.col, at.row, local))
                selected = nullptr;
        }
    }
    // If the acquire fails, the subject stays null and the page falls back to the tribe overview.
    if (!f.group && selected && selected->TryAcquire()) f.subject = selected;

    // Start values, then the summary.
    f.now.structure = 1;
    // The flags start as 1 in SubjectSummary and SummariseGroup only ORs into them, so without
    // this clearing every button would count as possible for a group.
    f.now.jobFlags.fill(0);
    f.now.itemFlags.fill(0);
    if (f.group) {
        SummariseGroup(f);
    } else if (f.subject) {
        SummariseSingle(f);
    } else {
        f.now.title = Cut(GetText(ToUnderlying(TextId::TribeOverviewTitle)));
        f.now.jobLine = Cut(GetText(ToUnderlying(TextId::NoSubjectJobLine)));
        f.now.itemLine = Cut(GetText(ToUnderlying(TextId::NoSubjectItemLine)));
        f.now.structure = 0;
    }
    const int32_t owner = f.subject ? f.subject->GetLastOwner() : -1;
    // Availability is judged by the tribe that owns the subject. With no subject, or an owner
    // below 1, the local tribe stands in.
    f.tribe = state.GetTribe(owner >= 1 ? owner : state.localPlayer);

    // Comparing comes before narrowing, so `shown` holds the flags as the units allow them, not as
    // the tribe's availability leaves them.
    CompareWithShown(f.now);
    ApplyAvailability(f);

    // Title label and bar.
    if (f.subject && (f.now.wrecked || f.now.underConstruction || f.now.type == ObjectTypeId::Signpost)) {
        // A signpost is titled by what it is to build; a wreck or site by its own type.
        const int32_t shownType = f.now.type == ObjectTypeId::Signpost ? f.subject->GetBuildType() : f.now.type;
        labels[0]->SetText(Cut(GetObjectTypeText(shownType)).c_str());
        healthBar->fillValue = 0;
        healthBar->lowThreshold = healthBar->highThreshold = -1;
    } else {
        labels[0]->SetText(f.now.title.c_str());
        healthBar->fillValue = std::clamp(f.now.health, 0, 1024);
        // Set on every refresh, because an earlier wreck, site or signpost leaves both thresholds
        // at -1.
        healthBar->lowThreshold = 512;
        healthBar->highThreshold = 1023;
    }

    // Default visibility.
    labels[1]->hidden = labels[2]->hidden = 0;
    // Every refresh starts from the same visibility, since the previous view may have hidden
    // buttons or shown extra labels. The views depend on this: ShowUnit mostly hides and does not
    // bring the other buttons back.
    labels[3]->hidden = labels[4]->hidden = 1;
    for (int32_t j = 0; j < kDestroyButton; ++j) buttons[size_t(j)]->hidden = 0;
    buttons[kDestroyButton]->hidden = 1;
    for (int32_t i = 5; i < kLabels; ++i) labels[size_t(i)]->hidden = 1;
    for (int32_t i = 5; i < kPictures; ++i) pictures[size_t(i)]->hidden = 1;

    // The first match wins, so a wreck is not shown as a site, and a site not as a finished
    // structure. A group takes the same path with its last unit as the subject.
    if (!f.subject) ShowTribeOverview(f);
    else if (f.now.wrecked) ShowWreck(f);
    else if (f.now.underConstruction || f.now.type == ObjectTypeId::Signpost) ShowSite(f);
    else if (f.now.structure && !f.siege) ShowStructure(f);
    else ShowUnit(f);

    // Has to follow the view, which sets highlight when the pointer is over a button.
    const int32_t lineStyle = f.highlight ? kStyleEmphasis : kStylePlain;
    labels[1]->style = labels[2]->style = lineStyle;
    ShowStatistics(f);
    // The title is written first from the summary and perhaps again by ShowStatistics. Only the
    // final text is compared with the one from the start; testing after the first write would ask
    // for a redraw on each refresh while the pointer rests on a picture.
    if (labels[0]->GetText() != shownTitle) SetNeedsRedraw(1);
    if (f.subject) f.subject->Release();
    return true;
}

// Merges the selected own units that are not petrified into one summary in a single walk. Flags
// are ORed, so a button is possible when at least one unit can use it; structure and site are
// ANDed, so they hold only if they hold for all. When no unit qualifies, the subject stays null.
void SelectionInfoPage::SummariseGroup(Facts& f)
{
    const Gamestate& state = *Game();
    SideBarPageServices& services = GetPageServices();
    SubjectSummary& s = f.now;
    BaseObject* last = nullptr;
    int64_t hitPoints = 0, maximum = 0;
    int taken = 0;
    if (state.objectList) {
        const ObjectList& list = *state.objectList;
        for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) {
            if (!o->TryAcquire()) continue;
            if (o->IsSelected() && !o->IsPetrified() && o->GetLastOwner() == state.localPlayer) {
                const bool first = taken++ == 0;
                last = o;
                const int32_t job = o->GetJob(), item = o->GetItem(), type = o->Type;
                const bool structure = IsStructureCategory(o->GetCategory());
                const bool site = o->GetState(false) == ObjectState::UnderConstruction;
                for (size_t k = 0; k < kButtonJobs.size(); ++k)
                    s.jobFlags[k] |= services.CanTakeJob(o, kButtonJobs[k]) ? 1 : 0;
                for (size_t k = 0; k < kFlagItems.size(); ++k)
                    s.itemFlags[k] |= services.CanTakeItem(o, kFlagItems[k]) ? 1 : 0;
                hitPoints += o->GetHitPoints();
                maximum += o->GetMaxHitPoints();
                // The first unit sets the values the others are measured against. siege comes from
                // this unit alone.
                if (first) {
                    s.job = job;
                    s.item = item;
                    s.type = type;
                    s.structure = structure;
                    s.underConstruction = site;
                    f.siege = IsSiegeType(type);
                } else {
                    if (job != s.job) s.job = ToUnderlying(JobId::Mixed);
                    // Differing ranged weapons count as one kind and keep the first unit's item,
                    // so button 9 can still show as pressed. Another difference gives -1, which
                    // belongs to no button.
                    if (item != s.item && !(IsRangedWeaponItem(item) && IsRangedWeaponItem(s.item))) s.item = -1;
                    if (type != s.type) s.type = -1;
                    s.structure = s.structure && structure;
                    s.underConstruction = s.underConstruction && site;
                }
                s.hasItem = 1;
            }
            o->Release();
        }
    }
    // The walk has already released its last unit, so it is acquired again here and then held for
    // the rest of the refresh.
    if (taken == 0 || !last || !last->TryAcquire()) {
        s.structure = s.underConstruction = 0;
        f.siege = 0;
        return;
    }
    f.subject = last;
    // The ratio is taken over the sums, so units with more hit points weigh more: 300 of 400 and
    // 100 of 800 give 400 * 1024 / 1200 = 341. The 64-bit sums leave room for the multiplication,
    // and a maximum of 0 gives 0 instead of a division by zero.
    s.health = maximum == 0 ? 0 : int32_t(uint64_t(hitPoints) * 1024u / uint64_t(maximum));
    s.title = Cut(GetText(ToUnderlying(TextId::GroupTitle)));
    // Both hold without a test, because only the local player's units were counted.
    s.own = 1;
    s.allied = 1;
    s.jobLine = Cut(GetJobText(s.job));
    s.itemLine = Cut(ItemLineText(s.item, s.type));
}

// Fills the summary from the held subject, which may be foreign; `own` then decides between the
// age and the alliance in the texts and whether ShowUnit leaves buttons visible.
void SelectionInfoPage::SummariseSingle(Facts& f)
{
    const Gamestate& state = *Game();
    SideBarPageServices& services = GetPageServices();
    SubjectSummary& s = f.now;
    BaseObject& o = *f.subject;
    for (size_t k = 0; k < kButtonJobs.size(); ++k) s.jobFlags[k] = services.CanTakeJob(&o, kButtonJobs[k]);
    for (size_t k = 0; k < kFlagItems.size(); ++k) s.itemFlags[k] = services.CanTakeItem(&o, kFlagItems[k]);
    s.job = o.GetJob();
    s.health = o.GetHealthRatio();
    const int32_t owner = o.GetOwner();
    s.own = owner == state.localPlayer;
    // A foreign subject counts as allied by the local player's alliances, as
    // the tribe list shows them.
    const Tribe* local = state.GetTribe(state.localPlayer);
    // The owner is checked before it indexes the alliance table; one outside 0..8, or a missing
    // local tribe, counts as not allied.
    s.allied = owner >= 0 && owner <= 8 && local ? local->allied[owner] : 0;
    s.item = o.GetItem();
    s.hasItem = s.item != 0;
    s.type = o.Type;
    s.structure = IsStructureCategory(o.GetCategory());
    const uint8_t objectState = o.GetState(false);
    s.underConstruction = objectState == ObjectState::UnderConstruction;
    s.wrecked = objectState == ObjectState::Wrecked;
    // ShowUnit prints these two as the damage range. A group leaves both at -1, which suppresses
    // the range there.
    f.minDamage = o.ComputeDamage(nullptr, 2);
    f.maxDamage = o.ComputeDamage(nullptr, 3);
    f.siege = IsSiegeType(s.type);
    // 1024 units of age make one year, counted from 15: an age of 10240 gives 10 + 15 = 25.
    const int32_t age = int32_t(uint32_t(o.GetAge()) >> 10) + 15;

    s.title = Cut(GetObjectTypeText(s.type));
    for (const MemberTitle& member : kMemberTitles) {
        if (member.type != s.type) continue;
        const char* name = GetText(member.nameText);
        // In a quest, and for foreign members, the title is the name and glyph without an age.
        // Otherwise a male or Saurian with a shield weapon is titled a warrior, and the rest show
        // their age.
        if (GetPageServices().IsQuest() || !s.own)
            s.title = FormatBounded(kLineLength, "%s %c", name, member.glyph);
        else if ((s.type == ObjectTypeId::NeanderthalMale || s.type == ObjectTypeId::CromagnonMale || s.type == ObjectTypeId::Saurian) && IsShieldWeaponItem(s.item))
            s.title = FormatBounded(kLineLength, "%s %s", name, GetText(ToUnderlying(TextId::Warrior)));
        else
            s.title = FormatBounded(kLineLength, "%s %c %i", name, member.glyph, age);
    }
    std::string jobLine;
    if (!s.own) jobLine = FormatBounded(kLineLength, "%s ", GetText(s.allied ? ToUnderlying(TextId::Allied) : ToUnderlying(TextId::NotAllied)));
    // The alliance prefix and the job text can together exceed the line, so the sum is cut once
    // more.
    s.jobLine = Cut((jobLine + GetJobText(s.job)).c_str());
    s.itemLine = Cut(ItemLineText(s.item, s.type));
}

// Goes through all the fields without stopping at the first difference, so `shown` is complete
// after one call and the next refresh reports only new changes. The statistics are not compared
// here; ShowStatistics keeps its own copies up to date.
void SelectionInfoPage::CompareWithShown(const SubjectSummary& now)
{
    bool changed = false;
    auto keep = [&changed](auto& stored, const auto& value) {
        if (stored == value) return;
        stored = value;
        changed = true;
    };
    keep(shown.own, now.own);
    keep(shown.allied, now.allied);
    keep(shown.health, now.health);
    keep(shown.job, now.job);
    keep(shown.jobFlags, now.jobFlags);
    keep(shown.itemFlags, now.itemFlags);
    keep(shown.title, now.title);
    keep(shown.jobLine, now.jobLine);
    keep(shown.item, now.item);
    keep(shown.itemLine, now.itemLine);
    keep(shown.type, now.type);
    keep(shown.structure, now.structure);
    keep(shown.underConstruction, now.underConstruction);
    keep(shown.hasItem, now.hasItem);
    keep(shown.wrecked, now.wrecked);
    if (changed) SetNeedsRedraw(1);
}

// Narrows what the units can do to what their tribe has available. A flag that is 0 stays 0,
// except prayer for the carrier of a Fetish, which can be switched on here. Without a tribe the
// flags stay as they are.
void SelectionInfoPage::ApplyAvailability(Facts& f)
{
    if (!f.tribe) return;
    SubjectSummary& s = f.now;
    for (size_t k = 0; k < 6; ++k)
        if (s.jobFlags[k]) s.jobFlags[k] = f.tribe->IsJobAvailable(kButtonJobs[k]);
    // A shaman's Fetish prays at a temple.
    if (!s.jobFlags[5] && IsFetishItem(s.item)) s.jobFlags[5] = f.tribe->IsJobAvailable(ToUnderlying(JobId::TemplePrayer));
    if (s.jobFlags[6]) s.jobFlags[6] = f.tribe->IsJobAvailable(kButtonJobs[6]);
    for (size_t k = 0; k < kFlagItems.size(); ++k)
        if (s.itemFlags[k]) s.itemFlags[k] = f.tribe->IsItemAvailable(kFlagItems[k]);
}

// The lowest usable button under the pointer is returned. hoverAllowed affects only that result;
// the highlight marks are updated either way. The destroy button lies outside the loop and is not
// reported.
int32_t SelectionInfoPage::UpdateHover(const Facts& f, bool hoverAllowed)
{
    int32_t hovered = -1;
    for (int32_t j = 0; j < kDestroyButton; ++j) {
        IconButton& button = *buttons[size_t(j)];
        const bool over = IsUsable(button) && button.HitTest(f.pointerX, f.pointerY);
        if (over && hovered < 0 && hoverAllowed) hovered = j;
        MarkIfChanged(button.iconHighlight, over ? 1 : 0);
    }
    return hovered;
}

void SelectionInfoPage::ShowTribeOverview(Facts& f)
{
    const Tribe* tribe = f.tribe;
    // Gives 0 for every button when there is no tribe, which greys them all below.
    auto count = [tribe](int32_t button) -> int32_t {
        if (!tribe) return 0;
        auto items = [tribe](int32_t item) { return tribe->lastShownItemCounts[item]; };
        if (button < 7) return tribe->lastJobCounts[kButtonJobs[size_t(button)]];
        switch (button) {
        // Counts members with no item or a Pickaxe, the same two that a click on button 7 selects.
        case 7: return items(0) + items(1);
        case 8: return items(3);
        case 9: return tribe->CountArmedShown();
        // Buttons 10..13 stand for items 13..16: button 12 gives 13 + 12 - 10 = 15.
        default: return items(13 + button - 10);
        }
    };
    constexpr TextId kPlural[7] = {TextId::GuardPlural, TextId::HuntPlural, TextId::GatherPlural, TextId::BuildPlural,
                                   TextId::ResearchPlural, TextId::PrayPlural, TextId::BreedPlural};
    constexpr TextId kSingular[7] = {TextId::GuardSingular, TextId::HuntSingular, TextId::GatherSingular,
                                     TextId::BuildSingular, TextId::ResearchSingular, TextId::PraySingular,
                                     TextId::BreedSingular};
    constexpr TextId kItemNames[7] = {TextId::NoItemMembers, TextId::Torch, TextId::ArmedMembers, TextId::WaterBucket,
                                      TextId::MedicineBucket, TextId::PoisonBucket, TextId::TarBucket};

    // Under a modal window the hover step is skipped altogether: both lines become empty and the
    // highlight marks stay as they were.
    const int32_t hovered = ModalOpen() ? -1 : UpdateHover(f, true);
    std::string jobLine, itemLine;
    if (hovered >= 0) {
        const int32_t n = count(hovered);
        const bool job = hovered < 7;
        // The second line names the job or item and the first gives the number. Three guards take
        // the plural, one takes the singular, and none takes the singular after "No".
        itemLine = Cut(GetText(ToUnderlying(job ? (n > 1 ? kPlural[hovered] : kSingular[hovered]) : kItemNames[hovered - 7])));
        if (n == 0) jobLine = job ? "No" : "None With";
        else jobLine = FormatTextWithNumber(GetText(job ? ToUnderlying(TextId::TribeJobCount) : ToUnderlying(TextId::TribeItemCount)), n);
        f.highlight = true;
    }
    // ShowUnit puts a different text on this button, so the overview has to restore its own.
    buttons[7]->SetText(GetText(ToUnderlying(TextId::Pickaxe)));
    buttons[7]->SetIcon(buttons[7]->iconSprite, 1, 0);
    for (int32_t line = 1; line <= 2; ++line) {
        const std::string& text = line == 1 ? jobLine : itemLine;
        // The comparison has to come before SetText, which replaces the text last shown.
        if (strcasecmp(labels[size_t(line)]->GetText().c_str(), text.c_str()) != 0) SetNeedsRedraw(1);
        labels[size_t(line)]->SetText(text.c_str());
    }
    for (int32_t j = 0; j < kDestroyButton; ++j) {
        IconButton& button = *buttons[size_t(j)];
        button.SetPressed(false);
        // A button with nobody behind it is greyed, and OnLButtonUp passes over greyed buttons, so
        // a click cannot replace the selection with an empty one.
        MarkIfChanged(button.greyed, count(j) == 0 ? 1 : 0);
    }
}

// Starts with buttons 0..13 visible, as RefreshControls leaves them, hides those the type has no
// use for, then greys the rest by the flags. Hover, texts and pressed states come afterwards
// because they depend on that.
void SelectionInfoPage::ShowUnit(Facts& f)
{
    const Gamestate& state = *Game();
    const SubjectSummary& s = f.now;
    const TechnologyTable* tech = state.technology.get();
    auto hide = [this](int32_t from, int32_t to) {
        for (int32_t j = from; j <= to; ++j) buttons[size_t(j)]->hidden = 1;
    };
    if (s.type == ObjectTypeId::Raptor || s.type == ObjectTypeId::Pterodactyl || s.type == ObjectTypeId::TRex) {
        hide(2, 13);
        // Type 15 gives RaptorBreeding itself, and each higher type the technology one further on.
        // The breed button, hidden just before, comes back only if the local player owns that
        // technology.
        const int32_t breedTech = ToUnderlying(TechnologyId::RaptorBreeding) + s.type - 15;
        if (tech && tech->IsOwned(state.localPlayer, breedTech)) buttons[6]->hidden = 0;
    } else if (s.type == ObjectTypeId::JavelinThrower || s.type == ObjectTypeId::Catapult || s.type == ObjectTypeId::Golem) {
        hide(2, 13);
    } else if (s.type == ObjectTypeId::RockIdol) {
        hide(0, 13);
    } else {
        IconButton& drop = *buttons[7];
        drop.SetText(GetText(ToUnderlying(TextId::NoItemButton)));
        drop.SetIcon(drop.iconSprite, 1, 0);
        // A group counts as carrying something without a look at its units. A shield weapon or a
        // Fetish cannot be put away, so either greys the button.
        const bool droppable = (f.group || s.hasItem) && !IsShieldWeaponItem(s.item) && !IsFetishItem(s.item);
        drop.greyed = droppable ? 0 : 1;
        drop.SetPressed(false);
    }
    if (s.own) {
        for (int32_t k = 0; k < 7; ++k) buttons[size_t(k)]->greyed = s.jobFlags[size_t(k)] ? 0 : 1;
        buttons[8]->greyed = s.itemFlags[0] ? 0 : 1;
        // The flags follow kFlagItems: index 0 is button 8, indexes 1..5 are the weapons behind
        // button 9, and 6..9 are buttons 10..13. One possible weapon is enough to enable button 9;
        // the end of the range is exclusive.
        const bool weapon = std::any_of(s.itemFlags.begin() + 1, s.itemFlags.begin() + 6, [](uint8_t v) { return v; });
        buttons[9]->greyed = weapon ? 0 : 1;
        for (int32_t k = 0; k < 4; ++k) buttons[size_t(10 + k)]->greyed = s.itemFlags[size_t(6 + k)] ? 0 : 1;
    } else {
        // A foreign unit can be looked at but not ordered, so all fourteen buttons go.
        hide(0, 13);
    }

    // Has to follow the greying and hiding above, so that the hover is judged by this refresh's
    // buttons and not the last one's.
    const int32_t hovered = UpdateHover(f, s.own != 0);
    f.highlight = hovered >= 0;
    std::string jobLine = s.jobLine, itemLine = s.itemLine;
    if (hovered >= 0 && hovered <= 6) {
        jobLine = Cut(GetText(ToUnderlying(TextId::UnitJobHover)));
        itemLine = Cut(buttons[size_t(hovered)]->GetText().c_str());
    } else if (hovered == 7) {
        jobLine = Cut(GetText(ToUnderlying(TextId::PutItemAwayJobLine)));
        itemLine = Cut(GetText(ToUnderlying(TextId::PutItemAwayItemLine)));
    } else if (hovered >= 8) {
        jobLine = Cut(GetText(ToUnderlying(TextId::ItemButtonJobLine)));
        itemLine = Cut(f.group && hovered == 9 ? GetText(ToUnderlying(TextId::ArmedMembers)) : buttons[size_t(hovered)]->GetText().c_str());
    } else {
        if (s.item != 0) jobLine = Cut((jobLine + " " + GetText(ToUnderlying(TextId::CarriesItem))).c_str());
        // A negative minimum is shown as 0. With the -1 pair of a group the maximum is below that,
        // so no range is added; a minimum of 3 and a maximum of 7 append "(3-7)".
        const int32_t minimum = std::max(f.minDamage, 0);
        if (f.maxDamage != 0 && f.maxDamage >= minimum)
            itemLine = FormatBounded(kLineLength, "%s (%i-%i)", itemLine.c_str(), minimum, f.maxDamage);
    }
    labels[1]->SetText(jobLine.c_str());
    labels[2]->SetText(itemLine.c_str());

    // All seven are released first, since the job may have changed since the last refresh. The
    // current job is then pressed only if its button is enabled.
    for (int32_t j = 0; j <= 6; ++j) buttons[size_t(j)]->SetPressed(false);
    const int32_t jobButton = JobButton(s.job);
    if (jobButton >= 0 && !buttons[size_t(jobButton)]->greyed) buttons[size_t(jobButton)]->SetPressed(true);

    IconButton& weapon = *buttons[9];
    const int32_t level = f.subject ? f.subject->GetTech19Level() : 0;
    // Button 9 shows the weapon that belongs to the unit's type; type 0 and the -1 of a group of
    // mixed types fall to the club. The cases for types 31 and 32 replace the item line instead,
    // so this has to come after labels[2] is set above.
    switch (s.type) {
    case 1: weapon.SetIcon(weapon.iconSprite, 15, 14), weapon.SetText(GetText(ToUnderlying(TextId::ThrownAxe))); break;
    case 3: weapon.SetIcon(weapon.iconSprite, 9, 8), weapon.SetText(GetText(ToUnderlying(TextId::Bow))); break;
    case 4: weapon.SetIcon(weapon.iconSprite, 7, 6), weapon.SetText(GetText(ToUnderlying(TextId::Boomerang))); break;
    case 10: weapon.SetIcon(weapon.iconSprite, 19, 18), weapon.SetText(GetText(ToUnderlying(TextId::Javelin))); break;
    case 32: labels[2]->SetText(FormatTextWithNumber(GetText(ToUnderlying(TextId::CatapultItemLine)), level).c_str()); break;
    // Level 0 shows 12 and level 3 shows 12 + 2 * 3 = 18.
    case 31: labels[2]->SetText(FormatTextWithNumber(GetText(ToUnderlying(TextId::JavelinThrowerItemLine)), 12 + 2 * level).c_str()); break;
    default: weapon.SetIcon(weapon.iconSprite, 13, 12), weapon.SetText(GetText(ToUnderlying(TextId::Club))); break;
    }

    for (int32_t j = 7; j <= 13; ++j) buttons[size_t(j)]->SetPressed(false);
    // Item 14 presses button 11. An item without a button, or a greyed button, leaves the whole
    // row unpressed.
    const int32_t itemButton = SelectionItemButton(s.item);
    if (itemButton >= 0 && !buttons[size_t(itemButton)]->greyed) buttons[size_t(itemButton)]->SetPressed(true);
}

// Fills the five statistic pictures and, when the pointer is on one of them or on the bar,
// replaces the title with its name and value. It therefore has to run after the title is set and
// before RefreshControls compares it.
void SelectionInfoPage::ShowStatistics(Facts& f)
{
    int32_t px = f.pointerX, py = f.pointerY;
    const bool single = f.subject && !f.group;
    // A group has no common figures, so it gets dashes just as the overview does, and the title
    // shows the name of the statistic only.
    if (!single) {
        for (int32_t k = 0; k < 5; ++k) {
            pictures[size_t(k)]->SetText("-");
            if (pictures[size_t(k)]->HitTest(px, py)) labels[0]->SetText(GetText(ToUnderlying(TextId::FirstStatistic) + k));
        }
    } else {
        BaseObject& o = *f.subject;
        const int32_t type = f.now.type;
        // These four keep the figures of a unit even if their category is a structure's.
        const bool structure = f.now.structure && !(type == ObjectTypeId::Raft || type == ObjectTypeId::JavelinThrower || type == ObjectTypeId::Catapult || type == ObjectTypeId::RockIdol);
        const int32_t strength = o.GetStrength(false);
        // The first four are capped at 99 for the picture, while the uncapped strength is kept for
        // the tests below. Armour is not capped; above 99 it becomes a dash.
        const int32_t values[5] = {std::min(strength, 99), std::min<int32_t>(o.GetSpeed(), 99),
                                   std::min<int32_t>(o.GetSmarts(false), 99), std::min<int32_t>(o.GetSpirit(), 99),
                                   o.GetArmour(false)};
        for (int32_t k = 0; k < 5; ++k) {
            const int32_t v = values[k];
            bool dash = v == 0;
            bool plainName = v < 1 || v > 99;
            switch (k) {
            case 0:
                // With a strength of 150 a structure shows a dash, while a unit shows the capped
                // 99. In both cases the title gives the name without a number, since 99 would be
                // wrong there.
                dash = dash || (structure && strength > 99);
                plainName = strength < 1 || strength > 99;
                break;
            case 1: dash = dash || structure || type == ObjectTypeId::RockIdol, plainName = plainName || structure || type == ObjectTypeId::RockIdol; break;
            case 2:
            case 3: dash = dash || structure, plainName = plainName || structure; break;
            default: dash = v < 1 || v > 99; break;
            }
            // CompareWithShown leaves the statistics out, so a changed value has to request its
            // redraw here.
            if (shown.statistics[size_t(k)] != v) {
                shown.statistics[size_t(k)] = v;
                SetNeedsRedraw(1);
            }
            pictures[size_t(k)]->SetText(dash ? "-" : FormatBounded(kLineLength, "%i", v).c_str());
            if (!pictures[size_t(k)]->HitTest(px, py)) continue;
            labels[0]->SetText(plainName ? GetText(ToUnderlying(TextId::FirstStatistic) + k)
                                         : FormatBounded(kLineLength, "%s %i", GetText(ToUnderlying(TextId::FirstStatistic) + k),
                                                         k == 0 ? strength : v).c_str());
        }
    }
    if (healthBar->HitTest(px, py)) {
        if (!f.subject) {
            labels[0]->SetText(GetText(ToUnderlying(TextId::HitPoints)));
        } else {
            // Full hit points are ten times the strength: strength 12 with 35 damage reads 85/120.
            const int32_t full = f.subject->GetStrength(false) * 10;
            labels[0]->SetText(
                FormatBounded(kLineLength, "%s %i/%i", GetText(ToUnderlying(TextId::HitPoints)), full - f.subject->GetDamage(), full).c_str());
        }
    }
}
