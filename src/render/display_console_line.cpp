// The console line's box at the foot of the screen, drawn over everything
// else of a frame and taken off again before the next one is drawn.
#include "render/display_manager.h"

#include "render/display_host.h"
#include "ui/toolkit/text_drawing.h"

#include <cstring>


void DisplayManager::DrawConsoleLine(int32_t phase)
{
    DisplaySurface* back = Back();
    const PixelRect area = ConsoleLineArea();
    const int32_t top = area.top;
    const size_t lineHeight = size_t(area.bottom - area.top);
    if (phase < 0) {
        if (consoleLineSaved.empty()) return;
        if (back->Lock()) {
            const size_t row = size_t(back->GetStride()) * back->BytesPerPixel();
            if (consoleLineSaved.size() == row * lineHeight)
                std::memcpy(back->GetPixels() + size_t(top) * row, consoleLineSaved.data(), consoleLineSaved.size());
            back->Unlock();
        }
        consoleLineSaved.clear();
        consoleLineChanged = true;
        return;
    }
    std::string text;
    if (!GetDisplayHost().ConsoleInputText(text)) return;
    if (!back->Lock()) return;
    const size_t row = size_t(back->GetStride()) * back->BytesPerPixel();
    uint8_t* band = back->GetPixels() + size_t(top) * row;
    consoleLineSaved.assign(band, band + row * lineHeight);
    std::memset(band, 0, row * lineHeight);  // black in every format
    // The answers fill the band from its top, one line each, cut to the width.
    const std::vector<std::string> answers = GetDisplayHost().ConsoleAnswers();
    const int32_t inputTop = area.bottom - 14;
    int32_t y = top + 2;
    for (const std::string& line : answers) {
        if (y + kConsoleLineStep > inputTop) break;
        const std::string cut = line.substr(0, 100);
        DrawTextUnclipped(back, cut.c_str(), UiRect{4, y, kScreenWidth - 4, y + kConsoleLineStep}, 2,
                          TextSingleLine);
        y += kConsoleLineStep;
    }
    DrawTextUnclipped(back, text.c_str(), UiRect{4, inputTop, kScreenWidth - 4, kScreenHeight}, 2, 0);
    back->Unlock();
    consoleLineChanged = true;
}
