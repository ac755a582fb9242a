#include "ui/resource_panel.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "platform/clock.h"
#include "render/display_manager.h"
#include "ui/screens/popup_menu.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/bar_control.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UiRect kStrip{176, 0, 640, 16};
// The display's present request for the strip above the view (its third).
constexpr size_t kResourceRegion = 2;
constexpr int32_t kStripWidth = 464;
constexpr int32_t kStyle = 0x400;
// Per group: the icon's left edge and frame, and the right edge of its label
// (the research bar's for the last group), relative to the strip.
constexpr int32_t kIconLeft[ResourcePanel::kGroupCount] = {4, 74, 144, 214, 284};
constexpr int32_t kIconFrame[ResourcePanel::kGroupCount] = {0, 1, 2, 4, 7};
constexpr int32_t kValueRight[ResourcePanel::kGroupCount] = {70, 140, 210, 280, kStripWidth - 22};
constexpr int32_t kReligionFrame[3] = {4, 6, 5};  // Earth, Death, Sky
constexpr uint32_t kLabelFlags = 0x11;
// The shortage notices: both, stone only, wood only.
constexpr int32_t kPopupTop = 17;

std::string Format(const char* format, int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, int(value));
    return text;
}

const Tribe* LocalTribe(const Gamestate* state) { return state ? state->GetTribe(state->localPlayer) : nullptr; }

}  // namespace

ResourcePanel::ResourcePanel() = default;
ResourcePanel::~ResourcePanel() = default;

bool ResourcePanel::Init()
{
    UiPanel::Create(PANEL_RESOURCES, &kStrip, nullptr, kStyle, 0);
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const int32_t width = GetUiArt().GetFrameRect(kIconArt, kIconFrame[g]).width;
        const UiRect rect{kIconLeft[g], 0, kIconLeft[g] + width, 16};
        auto icon = std::make_unique<ImageButton>();
        if (!icon->Create(&rect, this, kControlNoArt)) return false;
        icon->artId = kIconArt;
        icon->SetFrames(kIconFrame[g]);
        icons[size_t(g)] = icon.get();
        controls_.push_back(std::move(icon));
        const int32_t valueLeft = rect.right + (g == kResearch ? 3 : 2);
        UiRect valueRect{valueLeft, 0, kValueRight[g], 16};
        if (g == kResearch) {
            auto bar = std::make_unique<BarControl>();
            if (!bar->Create(&valueRect, this, 1)) return false;
            bar->fillValue = 0;
            researchBar = bar.get();
            controls_.push_back(std::move(bar));
        } else {
            auto label = std::make_unique<TextLabel>();
            if (!label->Create(&valueRect, GetText(ToUnderlying(TextId::Placeholder)), this, kLabelFlags)) return false;
            labels[size_t(g)] = label.get();
            controls_.push_back(std::move(label));
        }
    }
    return true;
}

bool ResourcePanel::Refresh()
{
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = LocalTribe(state);
    if (!tribe || !state->technology || !researchBar) return false;
    SideBarPageServices& services = GetPageServices();
    SetNeedsRedraw(1);
    auto show = [](TextLabel* label, const char* positive, int32_t value) {
        label->SetText(value == 0 ? "0" : Format(value > 0 ? positive : "%i", value).c_str());
        label->style = value < 0 ? kWarningStyle : 0;
    };
    show(labels[kStone], "%i", tribe->GetStone());
    show(labels[kWood], "%i", tribe->GetWood());
    CheckShortage();

    const bool quest = services.IsQuest();
    bool foodShown = !quest && !services.HidesFood();
    if (services.CampaignMission() == 4 && services.CampaignTribe() == 2) foodShown = true;
    show(labels[kFood], "+%i", foodShown ? tribe->GetFood() - tribe->GetFoodNeeded() : 0);

    show(labels[kMana], "%i", int32_t(tribe->GetMana() / 100));
    const int32_t religion = tribe->GetReligion();
    icons[kMana]->SetFrames(IsTribeReligion(religion) ? kReligionFrame[religion] : kReligionFrame[0]);
    const uint8_t manaHidden = !tribe->IsActive() || services.HidesMana() ? 1 : 0;
    icons[kMana]->hidden = manaHidden;
    labels[kMana]->hidden = manaHidden;

    const TechnologyTable& tech = *state->technology;
    const int32_t t = tribe->GetCurrentResearch();
    researchBar->SetText(tech.FormatNextLevelText(t).c_str());
    int32_t cost = tech.GetCost(t, state->localPlayer);
    if (cost == 0) cost = 1;
    const int32_t progress = t >= 0 && t < kTechnologyCount ? tribe->researchProgress[t] : 0;
    const uint64_t fill = uint64_t(uint32_t(progress)) * 1024u / uint32_t(cost);
    researchBar->fillValue = int32_t(std::min<uint64_t>(fill, 1024));
    const uint8_t researchHidden = quest || services.HidesResearch() ? 1 : 0;
    icons[kResearch]->hidden = researchHidden;
    researchBar->hidden = researchHidden;
    return true;
}

void ResourcePanel::CheckShortage()
{
    const uint32_t now = clock_ ? clock_() : platform::TimeMs();
    SideBarPageServices& services = GetPageServices();
    if (now - lastWarningCheck <= kWarningInterval || !services.MessageLogOpen()) return;
    lastWarningCheck = now;
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = LocalTribe(state);
    const bool stoneShort = tribe->GetStone() - tribe->GetStoneStillNeeded() < 0;
    const bool woodShort = tribe->GetWood() - tribe->GetWoodStillNeeded() < 0;
    if (!stoneShort && !woodShort) return;
    services.AddNoticeMessage(GetText(stoneShort && woodShort ? ToUnderlying(TextId::SitesShortOfBoth) : stoneShort ? ToUnderlying(TextId::SitesShortOfStone) : ToUnderlying(TextId::SitesShortOfWood)));
    if (PanelManager* panels = PanelManager::Get()) panels->RedrawFixedPanels(true);
}

void ResourcePanel::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if ((childFlag && !force) || !NeedsRedraw()) return;
    SetNeedsRedraw(0);
    // The next present copies the strip above the view to the screen.
    if (DisplayManager* display = DisplayManager::Get()) display->regionPresentRequests[kResourceRegion] = 1;
    // The strip's back reaches one row above the screen; far off to the left
    // it is drawn against the whole screen.
    const UiRect clip = left < -99 ? UiRect{0, 0, 640, 480} : UiRect{left, top - 1, right + 1, bottom};
    GetUiArt().DrawFrameClipped(surface, kBackgroundArt, 1, FrameColours::Own, left, top - 1, &clip);
    for (const auto& control : controls_) control->Draw(surface, x, y, 0);
}

int32_t ResourcePanel::GroupAt(int32_t x) const
{
    const int32_t at = x - left;
    for (int32_t g = 0; g < kGroupCount; ++g)
        if (at >= kIconLeft[g] && at <= kValueRight[g]) return g;
    return -1;
}

std::string ResourcePanel::DetailText(int32_t group) const
{
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = LocalTribe(state);
    SideBarPageServices& services = GetPageServices();
    if (!tribe) return {};
    char text[128] = {};
    switch (group) {
    case kStone:
        std::snprintf(text, sizeof text, "%s: %+i", GetText(ToUnderlying(TextId::StoneBalance)), tribe->GetStone() - tribe->GetStoneStillNeeded());
        break;
    case kWood:
        std::snprintf(text, sizeof text, "%s: %+i", GetText(ToUnderlying(TextId::WoodBalance)), tribe->GetWood() - tribe->GetWoodStillNeeded());
        break;
    case kFood:
        std::snprintf(text, sizeof text, "%s: %i, %s %i", GetText(ToUnderlying(TextId::Food)), tribe->GetFood(), GetText(ToUnderlying(TextId::FoodNeeded)),
                      tribe->GetFoodNeeded());
        break;
    case kMana:
        if (services.HidesMana()) return {};
        // The limit reads at least 2000.
        std::snprintf(text, sizeof text, "%s %i", GetText(ToUnderlying(TextId::ManaLimit)), int(tribe->GetManaLimit() / 100));
        break;
    case kResearch: {
        if (services.HidesResearch() || !state->technology) return {};
        const TechnologyTable& tech = *state->technology;
        const int32_t t = tribe->GetCurrentResearch();
        const int32_t named = t >= 0 && t < kTechnologyCount ? tech.info[t].next : -1;
        return tech.FormatResearchText(named);
    }
    default: return {};
    }
    return text;
}

int32_t ResourcePanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside || !GetPageServices().ControllerExists()) return kNotHandled;
    if (x < left || x > right || y < top || y > bottom || !researchBar) return kNotHandled;
    const std::string text = DetailText(GroupAt(x));
    PanelManager* panels = PanelManager::Get();
    if (text.empty() || !panels) return kNotHandled;
    const UiRect at{x, kPopupTop, x, kPopupTop};
    if (auto* menu = dynamic_cast<PopupMenu*>(panels->OpenPanel(PANEL_POPUP_MENU, &at)))
        menu->AddItem(text.c_str(), 0, 0, 0, 0, 0, x, kPopupTop, 0);
    return kNotHandled;
}
