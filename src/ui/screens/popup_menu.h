// The in-game pop-up menu (panel type 4): a small modal list of up to ten
// text lines that the side bar (or another panel) opens through the panel
// factory and fills with AddItem or AddItems. It sizes and places itself as
// lines are added, kept inside the screen. A click on a selectable line runs
// its command (save, load, restart, end, game speed, options, objectives,
// credits) and closes the menu; any other click closes it too, except the
// release that opened it.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>

// Line flags.
constexpr uint32_t kPopupLineInUse = 1u << 0;
constexpr uint32_t kPopupCheckLine = 1u << 1;
constexpr uint32_t kPopupChecked = 1u << 2;
constexpr uint32_t kPopupSelectable = 1u << 3;
constexpr uint32_t kPopupDisabled = 1u << 4;

// Placement modes of a line's x and y.
enum PopupPlacement : int32_t {
    POPUP_CENTRE_X = 1,  // centred horizontally on x
    POPUP_CENTRE_Y = 2,  // centred vertically on y
    POPUP_RIGHT_AT_X = 4,  // right edge at x
};

// The menu's commands (the low 16 bits of a line's id).
enum PopupCommand : int32_t {
    POPUP_SAVE = 1,
    POPUP_LOAD = 2,
    POPUP_RESTART = 3,
    POPUP_END_OR_NEXT = 4,
    POPUP_END_GAME = 5,
    POPUP_SPEED_SLOW = 6,
    POPUP_SPEED_NORMAL = 7,
    POPUP_SPEED_FAST = 8,
    POPUP_OPTIONS = 9,
    POPUP_OBJECTIVES = 10,
    POPUP_CREDITS = 13,
};

// One entry of an item table as the openers fill it.
struct PopupItem {
    const char* text = nullptr;
    uint32_t id = 0;
    uint8_t checkLine = 0, checked = 0, selectable = 0, disabled = 0;
    int32_t x = 0, y = 0;
    int32_t mode = 0;
};

class PopupMenu : public UiPanel {
public:
    static constexpr int kMaxLines = 10;
    static constexpr size_t kTextLength = 99;
    static constexpr int32_t kLineArt = 302;
    static constexpr int32_t kMetricsArt = 331;

    struct Line {
        char text[kTextLength + 1] = {};
        uint32_t id = 0;
        uint32_t flags = 0;
    };

    // Not armed: the release that opened the menu does not close it.
    PopupMenu();
    // Takes the rectangle's left and top, no size yet; modal. Always true.
    bool Create(int16_t type, const UiRect* rect);
    // Adds a line and places the menu again; false for a null or empty text
    // and once ten lines are in use.
    bool AddItem(const char* text, uint32_t id, uint8_t checkLine, uint8_t checked, uint8_t selectable,
                 uint8_t disabled, int32_t x, int32_t y, int32_t mode);
    bool AddItem(const PopupItem& item);
    // AddItem for each entry; false only for a null table or no entries.
    bool AddItems(const PopupItem* table, int32_t count);
    // The selectable, enabled line under the point, or -1.
    int32_t HitTest(int32_t x, int32_t y) const;

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnRButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // Carries out command `command` (see PopupCommand).
    static void RunCommand(int32_t command);

    std::array<Line, kMaxLines> lines{};
    int32_t lineCount = 0;
    // Which opener's menu this is (the side bar's menu label 1..3; 0 none).
    int32_t ownerTag = 0;
};
