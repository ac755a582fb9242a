// Page 1 of the side bar (panel type 60): what is selected. One object, a
// group of units, the object under the pointer when nothing is selected, or
// with nothing at all to show the local tribe's head counts by job and item.
// Fourteen job and item buttons change the job or item of the selection, or
// with no own selection select every own unit with that job or item; a
// fifteenth destroys an own structure or site together with its plans.
//
// The layout and input live in selection_info_page.cpp, the refresh of
// units, groups and the tribe overview in selection_info_refresh.cpp, and the
// structure and site displays in selection_info_structures.cpp.
#pragma once

#include "ui/side_bar/side_bar_page.h"
#include "ui/toolkit/bar_control.h"
#include "ui/toolkit/image_button.h"

#include <array>
#include <cstdint>
#include <string>

class BaseObject;
class Tribe;

// What one refresh shows of its subject; the page keeps the last shown copy
// to decide whether it must be drawn again.
struct SubjectSummary {
    uint8_t own = 1;
    uint8_t allied = 0;
    int32_t health = 0;
    int32_t job = -1;
    std::array<uint8_t, 7> jobFlags{1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 10> itemFlags{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::string title;
    std::string jobLine;
    int32_t item = -1;
    std::string itemLine;
    int32_t type = -1;
    uint8_t structure = 1;
    uint8_t underConstruction = 0;
    uint8_t hasItem = 0;
    uint8_t wrecked = 0;
    std::array<int32_t, 3> resources{};
    std::array<int32_t, 5> statistics{};
};

// The page's button of a carried item (8..13), for a unit's item and a hut's
// default item alike; -1 when the item has none.
int32_t SelectionItemButton(int32_t item);

class SelectionInfoPage : public SideBarPage {
public:
    static constexpr int kButtons = 15;
    static constexpr int kLabels = 17;
    static constexpr int kPictures = 13;
    static constexpr int kDestroyButton = 14;
    // The jobs of buttons 0..6 and the items the item flags stand for.
    static constexpr std::array<int32_t, 7> kButtonJobs{14, 12, 15, 1, 2, 9, 7};
    static constexpr std::array<int32_t, 10> kFlagItems{3, 4, 5, 10, 8, 7, 13, 14, 15, 16};

    // The page and every control in the order of the layout; false as soon
    // as one cannot be made.
    bool Init(int16_t type, const UiRect* rect);

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t controlsOff) override;
    // A release on an enabled button: the selection's command, the destroy
    // of an own structure, or selecting own units by job or item.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    void SetNeedsRedraw(uint8_t value) override;
    void SetPosition(int32_t x, int32_t y) override;
    // Chooses the subject and fills every control from it; false while the
    // page is inactive, without a game in play or pause, or without its bar.
    bool Refresh() override;

    std::array<IconButton*, kButtons> buttons{};
    std::array<TextLabel*, kLabels> labels{};
    std::array<ImageButton*, kPictures> pictures{};
    BarControl* healthBar = nullptr;
    int32_t buttonsTop = 0;
    SubjectSummary shown;

private:
    // The values and facts one refresh works with.
    struct Facts {
        SubjectSummary now;
        BaseObject* subject = nullptr;  // held by the refresh
        bool group = false;
        uint8_t siege = 1;
        int32_t minDamage = -1, maxDamage = -1;
        int32_t pointerX = 0, pointerY = 0;
        bool highlight = false;
        Tribe* tribe = nullptr;
    };

    void Destroy(BaseObject* object, int32_t localPlayer);
    void SelectOwnUnits(int32_t button);

    // selection_info_refresh.cpp
    bool RefreshControls();
    void SummariseGroup(Facts& f);
    void SummariseSingle(Facts& f);
    void CompareWithShown(const SubjectSummary& now);
    void ApplyAvailability(Facts& f);
    void ShowTribeOverview(Facts& f);
    void ShowUnit(Facts& f);
    // Marks the enabled button under the pointer among 0..13, clears the
    // others' marks; -1 when none (or when `hoverAllowed` is false).
    int32_t UpdateHover(const Facts& f, bool hoverAllowed);
    void ShowStatistics(Facts& f);

    // selection_info_structures.cpp
    void ShowWreck(Facts& f);
    void ShowSite(Facts& f);
    void ShowStructure(Facts& f);
    void ShowHut(Facts& f);
    void ShowResourceRow(int32_t label, int32_t picture, int32_t y, int32_t s, int32_t split, int32_t right,
                         const std::string& stone, const std::string& wood);
    void PlaceLabel(int32_t index, const UiRect& rect, uint32_t flags, const std::string& text, int32_t font = -1);
    void StoreResource(int32_t index, int32_t value);
};

// The text of an item for the page's item line: the item's name, or for
// item 0 by the unit's type (a Saurian, a tribe member, a dinosaur).
const char* ItemLineText(int32_t item, int32_t type);
