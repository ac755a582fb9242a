// The loading screen (panel type 38): the logo, a framed box with a message
// and a progress bar, shown while a scenario or saved game is read and the
// game is set up. The loaders push the progress through
// PanelManager::SetLoadingProgress, which has this one panel presented at once.
#pragma once

#include "ui/toolkit/bar_control.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <memory>

class LoadingScreen : public UiPanel {
public:
    // The whole screen, the message and the bar laid out from frame 0 of art
    // 321, the project logo loaded when none is; false when a part cannot
    // be made.
    bool Create();
    // The logo, frame 0 of art 321, the message and the bar.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // A value above 50 means ready: bar 1023 and the ready message;
    // otherwise the bar shows the fraction of 1024, clamped to 0..1024.
    // Nothing without a bar. Any thread, under the panel manager's lock.
    virtual void SetProgress(float fraction);

    std::unique_ptr<BarControl> bar;
    std::unique_ptr<TextLabel> message;

private:
    int32_t boxWidth_ = 0;
};
