// A logo shown full screen between the start of the program and the main
// menu: panel type 42 the publisher's logo, 43 the maker's. It reports
// through the main window's splash result that it is done, after 5000 ms, at
// a click or at a key; the game flow closes it and goes on.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>

class SplashScreen : public UiPanel {
public:
    // How long a logo stands before it reports itself done.
    static constexpr uint32_t kShowMs = 5000;

    // Frees the logo picture.
    ~SplashScreen() override;
    // `which` 0 the publisher's logo (type 42), else the maker's (type 43);
    // false when the logo cannot be loaded.
    bool Create(int32_t which);
    // The logo over the whole screen; done once more than 5000 ms have passed.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // A click anywhere: done; the screen stays until the flow closes it.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // Any key: done, and the screen closes at once.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;

    int32_t which = 0;
    uint32_t startTime = 0;

private:
    void ReportDone() const;
};
