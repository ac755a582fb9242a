// The loading screen (panel type 38) with its progress bar. Not built yet: the
// stand-in draws nothing and keeps the bar value and the label's text id that
// the progress reports set.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>

class LoadingScreen : public UiPanel {
public:
    // Registers type 38 over the whole screen.
    bool Create();
    // A value above 50 means finished: bar 1023 and the finished label (text
    // 243); otherwise the bar shows the fraction of 1024, clamped to 0..1024.
    virtual void SetProgress(float fraction);

    int32_t barValue = 0;
    int32_t labelTextId = -1;  // -1: no label text yet
};
