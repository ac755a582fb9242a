// The panel factory: the rules of each panel type 0..63 (which class it is,
// which panels close first, whether it is refused while a game exists, which
// manager reference it fills, whether it plays the opening sound), and the
// registration table through which each panel class, where it is defined,
// gives the factory its constructor and its create call.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <new>

// Panel types the game opens by number.
enum PanelType : int16_t {
    PANEL_MESSAGE_BOX = 0,
    PANEL_CONFIRM = 1,
    PANEL_CONFIRM_2 = 2,
    PANEL_PLAIN = 3,
    PANEL_POPUP_MENU = 4,
    PANEL_SIDE_BAR = 6,
    PANEL_MINIMAP = 7,
    PANEL_NET_MODE = 9,
    PANEL_CONNECT = 11,
    PANEL_CREATE_GAME = 12,
    PANEL_LOBBY = 13,
    PANEL_WON = 14,
    PANEL_LOST = 15,
    PANEL_SAVE_GAME = 16,
    PANEL_LOAD_GAME = 17,
    PANEL_SAVE_WITH_SCENARIOS = 18,
    PANEL_START_SCENARIO = 19,
    PANEL_RESOURCES = 20,
    PANEL_MESSAGE_LOG = 21,
    PANEL_TRIBE_LIST = 22,
    PANEL_COMMANDS = 23,
    PANEL_OPTIONS = 24,
    PANEL_DIRECT_CONNECT = 25,
    PANEL_MAIN_MENU = 28,
    PANEL_CREDITS = 30,
    PANEL_CONFIRM_3 = 31,
    PANEL_NET_SCENARIO = 32,
    PANEL_SERVER_BROWSER = 33,
    PANEL_INTERNET_GAMES = 34,
    PANEL_TRIBE_CHOICE = 35,
    PANEL_NET_MESSAGE = 37,
    PANEL_LOADING = 38,
    PANEL_HINT = 39,
    PANEL_OBJECTIVES = 40,
    PANEL_PAUSE = 41,  // the message box without buttons
    PANEL_SPLASH = 42,
    PANEL_LOGO = 43,
    PANEL_LAN_SESSIONS = 44,
    PANEL_PAGE_SELECTION = 60,
    PANEL_PAGE_BUILD = 61,
    PANEL_PAGE_RESEARCH = 62,
    PANEL_PAGE_RITUALS = 63,
};

constexpr int16_t kPanelTypeCount = 64;

// The manager references a type's panel is stored in.
enum class FixedPanel : uint8_t { None, SideBar, Resources, MessageLog, TribeList };

// The rules of one panel type.
struct PanelTypeRules {
    const char* className = nullptr;  // null: no panel of this type exists
    std::array<int16_t, 3> closedFirst = {-1, -1, -1};  // closed in this order before opening; -1 ends
    bool refusedInGame = false;  // refused while a game exists; every attempt sets the input block
    FixedPanel fixed = FixedPanel::None;
    bool playsSound = false;  // SoundId::BuildFinish after every attempt, when sound and a map exist
};

// The rules of `type`; a type outside 0..63 has no class.
const PanelTypeRules& GetPanelTypeRules(int16_t type);

// The factory's arguments, of which each type hands some to its create call.
struct PanelOpenArgs {
    int16_t type = 0;
    const UiRect* rect = nullptr;
    const char* text = nullptr;
    int32_t style = 0;
    uint8_t extra = 0;
};

// One registered panel class.
struct PanelClass {
    // Allocates and constructs the panel; null when allocation fails.
    UiPanel* (*construct)() = nullptr;
    // The class's create call with the arguments its type hands on; false
    // when the panel cannot be built.
    std::function<bool(UiPanel&, const PanelOpenArgs&)> create;
};

class PanelFactory {
public:
    // Registers class `T` for `type` with its create call
    // bool(T&, const PanelOpenArgs&); a later registration replaces it.
    template <class T, class CreateCall>
    void Register(int16_t type, CreateCall call)
    {
        if (type < 0 || type >= kPanelTypeCount) return;
        classes_[size_t(type)] = PanelClass{
            []() -> UiPanel* { return new (std::nothrow) T(); },
            [call](UiPanel& panel, const PanelOpenArgs& args) { return call(static_cast<T&>(panel), args); }};
    }
    void Unregister(int16_t type);
    // The class registered for `type`, or null.
    const PanelClass* Find(int16_t type) const;

private:
    std::array<PanelClass, kPanelTypeCount> classes_;
};

// Registers the class of every panel type (panel_classes.cpp).
void RegisterPanelClasses(PanelFactory& factory);
