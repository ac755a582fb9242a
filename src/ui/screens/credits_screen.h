// The credits (panel type 30): the sections of "credits.ini" rolled slowly
// upward through a band of the screen under two title lines, with OK to
// close. The pop-up menu opens it.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

class CreditsScreen : public UiPanel {
public:
    static constexpr size_t kMaxLines = 800;
    static constexpr size_t kMaxSections = 20;
    static constexpr size_t kMaxSectionLines = 20;
    static constexpr int32_t kStartOffset = -230;
    // The band the lines are drawn in, and where they start.
    static constexpr int32_t kBandTop = 130, kBandBottom = 350;
    static constexpr int32_t kLineLeft = 100, kLineRight = 540, kLineBox = 30;

    // The display lines of a credits file: per section (the first 20) its
    // name, an empty line, its values (of the first 20 lines, up to the first
    // empty one), two empty lines; at most 800. A missing file gives none.
    static std::vector<std::string> ReadCreditLines(const std::filesystem::path& file);
    // The same from a file already read.
    static std::vector<std::string> CreditLines(const platform::IniFile& ini);
    // Resets the scroll remainder every credits screen shares (tests).
    static void ResetScrollRemainder();

    // Modal, in front, centred as the objectives dialog; two titles, the
    // lines of "credits.ini" and OK. False when a control cannot be made.
    bool Create();
    // The window, the lines in the band, moved 2 pixels per 128 ms, the titles, OK.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Every click plays the click sound; OK closes.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    std::unique_ptr<TextLabel> firstTitle;
    std::unique_ptr<TextLabel> secondTitle;
    std::unique_ptr<TextButton> ok;
    std::vector<std::string> lines;
    uint32_t lastStep = 0;
    int32_t scrollOffset = kStartOffset;
};
