/*
 * Answers two separate questions about a panel type number: which fixed rules apply to it, and
 * which class is registered to build it. The rules sit in a constant table shared by the whole
 * program, while the registered classes belong to each factory object and can be removed. A type
 * can therefore have rules and still get null from Find. Both lookups check the number first, so
 * an unknown type gets a neutral answer and does not read outside the table.
 */
#include "ui/toolkit/panel_factory.h"

namespace {

using R = PanelTypeRules;
constexpr FixedPanel kNone = FixedPanel::None;

// The table of panel types; types without a class open nothing.
const std::array<PanelTypeRules, kPanelTypeCount> kRules = [] {
    // Starts with default rules in every slot, so numbers that get no set call below, such as 5 or
    // 8, keep those defaults. The set helper does not check its index, so a new type must be below
    // kPanelTypeCount, and a second call for the same number replaces the first.
    std::array<PanelTypeRules, kPanelTypeCount> t{};
    auto set = [&t](int16_t type, const char* name, std::array<int16_t, 3> closed, bool refused, FixedPanel fixed,
                    bool sound) { t[size_t(type)] = R{name, closed, refused, fixed, sound}; };
    // The list has three places and -1 fills the unused ones, as in {23, -1, -1} for type 14.
    const std::array<int16_t, 3> none = {-1, -1, -1};
    set(0, "ConfirmDialog", none, false, kNone, false);
    set(1, "ConfirmDialog", none, false, kNone, false);
    set(2, "ConfirmDialog", none, false, kNone, false);
    set(3, "UiPanel", none, false, kNone, false);
    set(4, "PopupMenu", none, false, kNone, false);
    set(6, "SideBar", {6, -1, -1}, false, FixedPanel::SideBar, false);
    set(7, "MinimapPanel", none, false, kNone, false);
    set(9, "NetModeScreen", none, true, kNone, false);
    set(11, "ConnectScreen", none, true, kNone, false);
    set(12, "CreateGameScreen", none, true, kNone, false);
    set(13, "LobbyScreen", none, true, kNone, false);
    set(14, "EndGameScreen", {23, -1, -1}, false, kNone, true);
    set(15, "EndGameScreen", {23, -1, -1}, false, kNone, true);
    set(16, "SaveLoadScreen", none, false, kNone, true);
    set(17, "SaveLoadScreen", none, false, kNone, true);
    set(18, "SaveLoadScreen", none, false, kNone, false);
    set(19, "SaveLoadScreen", none, false, kNone, false);
    set(20, "ResourcePanel", none, false, FixedPanel::Resources, false);
    set(21, "MessageLogPanel", none, false, FixedPanel::MessageLog, false);
    set(22, "TribeListPanel", none, false, FixedPanel::TribeList, false);
    set(23, "CommandPanel", none, false, kNone, false);
    set(24, "OptionsScreen", none, false, kNone, true);
    set(25, "DirectConnectScreen", none, true, kNone, false);
    set(28, "MainMenuScreen", none, true, kNone, false);
    set(30, "CreditsScreen", {40, 39, 23}, false, kNone, true);
    set(31, "ConfirmDialog", none, false, kNone, false);
    set(32, "NetScenarioScreen", none, true, kNone, false);
    set(33, "ServerBrowserScreen", none, true, kNone, false);
    set(34, "InternetGamesScreen", none, true, kNone, false);
    set(35, "TribeChoiceScreen", none, true, kNone, false);
    set(37, "NetMessageBox", none, true, kNone, false);
    set(38, "LoadingScreen", none, false, kNone, false);
    set(39, "HintPanel", {23, 30, 40}, false, kNone, true);
    set(40, "ObjectivesScreen", {30, 39, 23}, false, kNone, true);
    set(41, "ConfirmDialog", none, false, kNone, false);
    set(42, "SplashScreen", none, true, kNone, false);
    set(43, "SplashScreen", none, true, kNone, false);
    set(44, "LanSessionsScreen", none, true, kNone, false);
    set(60, "SelectionInfoPage", none, false, kNone, false);
    set(61, "BuildPage", none, false, kNone, false);
    set(62, "ResearchPage", none, false, kNone, false);
    set(63, "RitualPage", none, false, kNone, false);
    return t;
}();

// Stands in for numbers outside the table, so that GetPanelTypeRules can return a reference in
// every case.
const PanelTypeRules kNoClass{};

}  // namespace

const PanelTypeRules& GetPanelTypeRules(int16_t type)
{
    if (type < 0 || type >= kPanelTypeCount) return kNoClass;
    // The reference is to static data, so callers may keep it.
    return kRules[size_t(type)];
}

void PanelFactory::Unregister(int16_t type)
{
    if (type < 0 || type >= kPanelTypeCount) return;
    // Overwrites the entry in place, so a pointer obtained earlier from Find then refers to the
    // blank entry.
    classes_[size_t(type)] = PanelClass{};
}

const PanelClass* PanelFactory::Find(int16_t type) const
{
    if (type < 0 || type >= kPanelTypeCount) return nullptr;
    const PanelClass& entry = classes_[size_t(type)];
    // An entry counts as registered only if it has a construct function. The pointer leads into
    // the factory's own table, so it must not outlive the factory.
    return entry.construct ? &entry : nullptr;
}
