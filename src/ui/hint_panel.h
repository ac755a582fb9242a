// The hint panel (opened as type 39, registered as type 30) that shows the
// mission help. Not built yet: the stand-in is a modal box that keeps its text
// and draws nothing.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <string>

class HintPanel : public UiPanel {
public:
    // Modal, registered as type 30 with style 0x800.
    bool Init();
    // The hint text; the panel keeps its own copy.
    void SetText(const std::string& text) { hintText = text; }

    std::string hintText;
};
