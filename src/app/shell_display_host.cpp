// The display's view of the main window and the start-up settings.
#include "console/console_input_line.h"
#include "app/debug_window.h"
#include "app/game_controller.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "render/display_manager.h"

#include <iterator>
#include <tuple>

namespace {

class ShellDisplayHost final : public DisplayHost {
public:
    bool WindowExists() override { return MainWindow::Get() != nullptr; }
    // The window system's minimised and hidden states do not reach the game:
    // the window counts as shown.
    bool WindowMinimised() override { return false; }
    bool WindowVisible() override { return MainWindow::Get() != nullptr; }

    DisplayPoint PointerPos() override
    {
        const MainWindow* w = MainWindow::Get();
        return w ? DisplayPoint{w->pointerX, w->pointerY} : DisplayPoint{};
    }
    DisplayPoint PressPoint() override
    {
        const MainWindow* w = MainWindow::Get();
        return w ? DisplayPoint{w->pressX, w->pressY} : DisplayPoint{NO_POINT, NO_POINT};
    }
    DisplayPoint DragAnchor() override
    {
        const MainWindow* w = MainWindow::Get();
        return w ? DisplayPoint{w->pressX - w->dragOffsetX, w->pressY - w->dragOffsetY}
                 : DisplayPoint{NO_POINT, NO_POINT};
    }
    DisplayPoint PressWorldPoint() override
    {
        const MainWindow* w = MainWindow::Get();
        return w ? DisplayPoint{w->pressWorldX, w->pressWorldY} : DisplayPoint{NO_POINT, NO_POINT};
    }
    void AddDragOffset(int32_t dx, int32_t dy) override
    {
        if (MainWindow* w = MainWindow::Get()) w->dragOffsetX += dx, w->dragOffsetY += dy;
    }
    void GetShownBox(DisplayPoint& anchor, DisplayPoint& corner) override
    {
        const MainWindow* w = MainWindow::Get();
        if (!w) return DisplayHost::GetShownBox(anchor, corner);
        anchor = {w->shownBoxAnchorX, w->shownBoxAnchorY};
        corner = {w->shownBoxCornerX, w->shownBoxCornerY};
    }
    void SetShownBox(DisplayPoint anchor, DisplayPoint corner) override
    {
        MainWindow* w = MainWindow::Get();
        if (!w) return;
        w->shownBoxAnchorX = anchor.x, w->shownBoxAnchorY = anchor.y;
        w->shownBoxCornerX = corner.x, w->shownBoxCornerY = corner.y;
    }
    void SetFullRedraw() override
    {
        if (MainWindow* w = MainWindow::Get()) w->SetFullRedraw(1);
    }
    bool IsFullRedraw() override
    {
        const MainWindow* w = MainWindow::Get();
        return w && w->IsFullRedraw();
    }
    void ClearFullRedraw() override
    {
        if (MainWindow* w = MainWindow::Get()) w->SetFullRedraw(0);
    }
    // The view origin moved: the edge arrows follow whether the view can
    // still scroll.
    void RefreshCursorShape() override
    {
        if (MainWindow* w = MainWindow::Get()) w->RefreshCursor(-1);
    }
    void UpdateEdgeScroll() override
    {
        if (MainWindow* w = MainWindow::Get()) w->UpdateEdgeScroll(true);
    }
    ViewScrollState* ScrollState() override
    {
        MainWindow* w = MainWindow::Get();
        return w ? &w->scroll : nullptr;
    }
    bool ScrollSettings(int32_t& scrollSpeed, int32_t& pixelsPerScroll) override
    {
        const GameController* controller = GameController::Get();
        if (!controller) return false;
        scrollSpeed = controller->GetScrollSpeed();
        pixelsPerScroll = controller->GetPixelsPerScroll();
        return true;
    }
    EditorStatus Editor() override
    {
        EditorStatus e;
        const MainWindow* w = MainWindow::Get();
        if (!w) return e;
        // No editor operation chooses a texture or its weight: both read 0.
        // The liquid mode's value is the liquid it paints; a flood level
        // makes it flood instead.
        e.terrainEditMode = w->terrainEditMode;
        e.selectMode = w->selectMode;
        e.paintMode = w->paintMode;
        e.liquidMode = w->liquidMode;
        e.deleteMode = w->deleteMode;
        e.paintLiquid = w->liquidMode;
        e.floodLiquid = w->floodLevel;
        e.sideMode = w->alignValue;
        return e;
    }
    bool ConsoleInputText(std::string& text) override
    {
        text = TheConsoleInputLine().Shown();
        return !text.empty();
    }
    std::vector<std::string> ConsoleAnswers() override
    {
        const DebugWindow* debug = GetDebugWindow();
        return debug ? TheConsoleInputLine().Answers(debug->Lines()) : std::vector<std::string>();
    }
    bool DebugText(std::string& text) override
    {
        // The debug window's command line, not its log: the start-up lines
        // and later messages belong to the log and the terminal, not to
        // every screen.
        DebugWindow* debug = GetDebugWindow();
        if (!debug) return false;
        text = debug->InputText();
        if (text.size() > 499) text.resize(499);
        return true;
    }
    std::string ScenarioFileName() override
    {
        const GameController* controller = GameController::Get();
        return controller ? controller->scenarioFile : std::string();
    }
    uint32_t EdgeScrollTimeStamp() override
    {
        // Stamped when a scroll starts and as it speeds up; cleared only
        // when the window's scroll state is reset.
        const MainWindow* w = MainWindow::Get();
        return w ? w->scroll.speedUpTime : 0;
    }
    OverlayInputs Overlays() override
    {
        OverlayInputs in;
        const MainWindow* w = MainWindow::Get();
        if (!w) return in;
        in.placementPreview = w->placementMode;
        in.routePlotting = w->lineStarted;
        in.routeHexCount = w->lineCount;
        static_assert(std::size(decltype(MainWindow::hexList){}) == std::tuple_size_v<decltype(in.routeHexes)>);
        for (size_t i = 0; i < in.routeHexes.size(); ++i) in.routeHexes[i] = {w->hexList[i].col, w->hexList[i].row};
        in.movementPreviewType = w->moveClass;
        return in;
    }
    // The frame runs on the window thread while the game thread waits for
    // it, so the window may read the map here.
    bool ScreenToHex(DisplayPoint point, HexCoord& hex) override
    {
        const MainWindow* w = MainWindow::Get();
        if (!w) return false;
        const HexPos p = w->ScreenToHex(point.x, point.y);
        hex = {p.col, p.row};
        return true;
    }
    std::string DataFolder() override { return ProgramDir.empty() ? std::string(".") : ProgramDir; }
    uint32_t MemoryClass() override { return ::MemoryClass; }
    bool HasArt8() override { return ::HasArt8 != 0; }
    bool HasArt16() override { return ::HasArt16 != 0; }
};

ShellDisplayHost g_shellDisplayHost;

}  // namespace

void InstallShellDisplayHost()
{
    SetDisplayHost(&g_shellDisplayHost);
}

void RemoveShellDisplayHost()
{
    SetDisplayHost(nullptr);
}
