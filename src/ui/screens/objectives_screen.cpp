/*
 * Resolves campaign names to a tribe and mission number, and fills a modal dialog with three texts
 * and an OK button. Create has to succeed first, because SetMission and SetScenarioGoal write to
 * the labels without checking them. SetMission takes its texts from the objectives file through
 * ScreenServices, while SetScenarioGoal words the current victory rule with VictoryGoalText. Draw
 * and the click handler then work on whatever the labels hold, and OK brings back the chooser
 * panels hidden behind the dialog.
 */
#include "ui/screens/objectives_screen.h"

#include "core/text_id.h"
#include "objects/object_type_table.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "world/sound_id.h"
#include "world/victory.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

const char* CampaignSection(int32_t tribe)
{
    switch (tribe) {
    case 1: return "NEANDERTHAL";
    case 2: return "CROMAGNON";
    case 3: return "SAURIAN";
    default: return nullptr;
    }
}

// The tribe word is looked for anywhere in the text, but sscanf matches from the first character,
// so "my cromag03" finds its word and still fails, with both outputs untouched. Characters after
// the number are ignored: "cromag03.scn" gives tribe 2, mission 3.
bool ParseCampaignName(char* text, int32_t* tribe, int32_t* mission)
{
    if (!text || !*text) return false;
    // tolower is only defined for unsigned char values and EOF, so a negative char must be
    // converted first.
    for (char* c = text; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
    struct Prefix {
        const char* word;
        const char* withZero;
        const char* plain;
        int32_t tribe;
    };
    static constexpr Prefix kPrefixes[] = {
        {"cromag", "cromag0%i", "cromag%i", 2},
        {"neander", "neander0%i", "neander%i", 1},
        {"saurian", "saurian0%i", "saurian%i", 3},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (!std::strstr(text, prefix.word)) continue;
        int number = 0;
        // %i reads a number with a leading 0 as octal, so the format that consumes the 0 goes
        // first: "cromag08" yields 8 there, where the plain format would stop at 0. "cromag10"
        // fails the first format at the 1 and gets 10 from the second.
        if (std::sscanf(text, prefix.withZero, &number) != 1 && std::sscanf(text, prefix.plain, &number) != 1)
            return false;
        if (number < 1 || number > kCampaignMissions) return false;
        if (tribe) *tribe = prefix.tribe;
        if (mission) *mission = number;
        return true;
    }
    if (tribe) *tribe = -1;
    if (mission) *mission = -1;
    return false;
}

namespace {

std::unique_ptr<TextLabel> MakeLabel(UiPanel* parent, UiRect rect, uint32_t flags, int32_t font)
{
    auto label = std::make_unique<TextLabel>();
    if (!label->Create(&rect, "", parent, flags)) return nullptr;
    label->font = font;
    return label;
}

}  // namespace

bool ObjectivesScreen::Create()
{
    SetModal(1);
    if (!UiPanel::Create(PANEL_OBJECTIVES, nullptr, nullptr, 0, 0)) return false;
    style |= kStyleKeepFront;
    const WindowFrame window = MeasureWindowFrame();
    const int32_t width = window.Width(), height = window.Height();
    left = window.CentredLeft();
    top = window.CentredTop();
    right = left + width;
    bottom = top + height;

    title = MakeLabel(this, {40, 30, width - 40, 60}, TextAlignCentre, 3);
    name = MakeLabel(this, {40, 60, width - 40, 90}, TextAlignCentre, 3);
    briefing = MakeLabel(this, {40, 90, width - 40, height - 10}, TextAlignCentre | TextKeepFont, 2);
    if (!title || !name || !briefing) return false;

    const FrameSize face = ArtFrameSize(kButtonArt, kDialogButtonFrame);
    const int32_t x = (width - face.width) / 2;
    ok = std::make_unique<TextButton>();
    // The button's bottom edge lies one button height plus 20 above the window's: with height 400
    // and a face 30 high it runs from 320 to 350.
    const UiRect okRect{x, height - 2 * face.height - 20, x + face.width, height - face.height - 20};
    if (!CreateArtTextButton(*ok, this, okRect, ToUnderlying(TextId::Ok), kDialogButtonFrame)) return false;
    ScreenServices& services = GetScreenServices();

    if (!services.GameRunning() && !services.LogoLoaded()) services.LoadLogo(-1);
    return true;
}

void ObjectivesScreen::SetMission(int32_t tribe, int32_t mission, const char* missionName)
{
    const char* section = CampaignSection(tribe);
    if (!section || mission < 1 || mission > kCampaignMissions) return;
    ScreenServices& services = GetScreenServices();
    auto value = [&](const char* key) {
        // For mission 3 the keys are "Title3" and "Text3"; a missing entry becomes an empty text
        // instead of leaving the previous mission's.
        const std::string full = key + std::to_string(mission);
        return services.ObjectivesValue(section, full.c_str()).value_or(std::string());
    };
    title->SetText(value("Title").c_str());
    name->SetText(missionName ? missionName : "");
    briefing->SetText(value("Text").c_str());
}

std::string VictoryGoalText(const VictoryRule& rule)
{
    switch (rule.condition) {
    case kVictoryAllDead: return "Defeat every other tribe: the last tribe standing wins.";
    case kVictoryTotalUnits: return "Grow your tribe to " + std::to_string(rule.counts[0]) + " people.";
    case kVictoryNumberUnits:
    case kVictoryBirthUnits: {
        const ObjectTypeTable* types = GetObjectTypeTable();
        std::string list;
        for (int i = 0; i < kVictoryRequirements; ++i) {
            // Slots without a positive count add neither text nor comma. A count of 3 whose type
            // is invalid, or that finds no type table, reads "3 ?".
            if (rule.counts[i] <= 0) continue;
            const bool named = types && ObjectTypeTable::IsValidType(rule.types[i]);
            if (!list.empty()) list += ", ";
            list += std::to_string(rule.counts[i]) + " " + (named ? types->Type(rule.types[i]).TypeName : "?");
        }
        return (rule.condition == kVictoryBirthUnits ? "Raise these anew: " : "Have these standing: ") + list + ".";
    }
    case kVictoryShamanTakesTemple: return "Bring your shaman to the temple.";
    case kVictoryAssassinate: return "Slay every marked foe.";
    case kVictoryEveryoneDead: return "Defeat every warrior of the other tribes.";
    default: return "Keep your tribe alive.";
    }
}

// The rule is read at the moment of the call, so the text does not follow a rule that is set
// later.
void ObjectivesScreen::SetScenarioGoal(const char* gameTitle)
{
    title->SetText(gameTitle ? gameTitle : "");
    name->SetText("");
    briefing->SetText(VictoryGoalText(GetVictoryRule()).c_str());
}

void ObjectivesScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    if (!services.GameRunning()) services.DrawLogo(surface);
    DrawWindowFrame(surface, MeasureWindowFrame(), left, top, CornerPlace::BelowSecond);
    // The button comes last because the briefing's rectangle reaches down over it.
    for (UiControl* control : {static_cast<UiControl*>(title.get()), static_cast<UiControl*>(name.get()),
                               static_cast<UiControl*>(briefing.get()), static_cast<UiControl*>(ok.get())})
        if (control) control->Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t ObjectivesScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside || !ok) return kNotHandled;
    GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    if (!ok->HitTest(x, y)) return kNotHandled;
    // The choosers hid themselves while this dialog stood in for them.
    if (PanelManager* panels = PanelManager::Get()) {
        // Clearing beingDestroyed undoes the hiding; a chooser that is not open is skipped.
        for (int16_t chooser : {PANEL_LOAD_GAME, PANEL_START_SCENARIO})
            if (UiPanel* panel = panels->FindPanel(chooser)) panel->beingDestroyed = 0;
    }
    return kClosePanelAndStop;
}
