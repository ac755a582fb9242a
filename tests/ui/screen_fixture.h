// A panel manager with recording panels, fake interface art of known frame
// sizes and fake screen services, for driving the front-end screens headless.
#pragma once

#include "fake_art.h"
#include "fake_screen_services.h"
#include "panel_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ui/toolkit/panel_factory.h"

class ScreenTest : public PanelTest {
protected:
    ScreenTest()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 6, 10, 10);
        // The window pieces of art 321: the dialog box (0), the four-piece
        // window (1..4) and the menu's band (5, 6).
        art.AddFrame(321, 0, 300, 200);
        art.AddFrame(321, 1, 250, 150);
        art.AddFrame(321, 2, 230, 150);
        art.AddFrame(321, 3, 250, 160);
        art.AddFrame(321, 4, 230, 160);
        art.AddFrame(321, 5, 200, 40);
        art.AddFrame(321, 6, 300, 40);
        for (int32_t frame = 0; frame < 12; ++frame) art.AddFrame(315, frame, 100, 80);
        for (int32_t frame = 8; frame <= 12; ++frame) art.AddFrame(320, frame, 120, 30);
        art.AddFrame(320, 17, 140, 140);
    }

    // Marks every open panel drawn, so that each is offered events.
    void DrawAll() { panels.DrawAll(nullptr); }

    // Opens a screen of `type` and draws it, so that it takes events.
    template <class Screen>
    Screen* OpenScreen(int16_t type)
    {
        auto* screen = dynamic_cast<Screen*>(panels.OpenPanel(type));
        DrawAll();
        return screen;
    }
    // The types of the open panels, ascending.
    std::string OpenTypes()
    {
        std::vector<int> types;
        for (int slot = 0; slot < PanelManager::kSlots; ++slot)
            if (UiPanel* p = panels.PanelInSlot(slot)) types.push_back(p->panelType);
        std::sort(types.begin(), types.end());
        std::string out;
        for (int t : types) out += (out.empty() ? "" : " ") + std::to_string(t);
        return out;
    }
    void CloseAll() { panels.CloseAllExcept(-1000); }

    // Clicks (presses and releases) the centre of `control`.
    template <typename Control>
    void Click(const Control& control)
    {
        const int32_t x = control.originX + (control.left + control.right) / 2;
        const int32_t y = control.originY + (control.top + control.bottom) / 2;
        panels.OnLButtonDown(x, y);
        panels.OnLButtonUp(x, y);
    }

    FakeArt art;
    FakeScreenServices screens;
};
