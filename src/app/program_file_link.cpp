// The shell's answers to the scenario and saved-game files: loading progress
// on the loading screen, the view position, the minimap picture, the
// editor modes switched off, the start-up campfire, the sprites a new world
// needs, and, once a world is ready, the terrain tables loaded for it and a
// full redraw. The display sets its mode at start-up, before any world
// exists, and so cannot load the terrain tables then; and which textures
// load depends on the world's climate.
#include "files/game_info.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/side_bar/side_bar_page.h"
#include "app/game_controller.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "files/file_link.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_manager.h"

namespace {

class ProgramFileLink final : public FileLink {
public:
    void SetLoadingProgress(float progress) override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->SetLoadingProgress(progress);
    }
    // The view's world rectangle: origin x, y and its right and bottom.
    void GetView(int32_t (&view)[4]) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (!display) return FileLink::GetView(view);
        std::lock_guard<std::recursive_mutex> lock(display->Lock());
        const PixelRect& r = display->viewWorldRect;
        view[0] = r.left, view[1] = r.top, view[2] = r.right, view[3] = r.bottom;
    }
    void SetViewOrigin(int32_t x, int32_t y) override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->SetViewOrigin(x, y);
    }
    void PrepareForPlay() override
    {
        if (DisplayManager* display = DisplayManager::Get()) display->RebuildTerrainTables();
        RedrawAll = 1;
    }
    void UnloadAllSprites() override
    {
        if (SpriteManager* sprites = SpriteManager::Get()) sprites->UnloadAllSprites();
    }
    void PreloadSprites(const std::vector<int32_t>& spriteIds) override
    {
        SpriteManager* sprites = SpriteManager::Get();
        if (!sprites) return;
        sprites->MarkPreloadSet();
        for (int32_t id : spriteIds) sprites->MarkPreload(id);
        sprites->UnloadAllSprites();
        sprites->StartPreload();
    }
    void ReloadSprites(const std::vector<int32_t>& spriteIds) override
    {
        SpriteManager* sprites = SpriteManager::Get();
        if (!sprites) return;
        sprites->UnloadAllSprites();
        // The lazy load: a sprite whose file fails is marked failed and not
        // tried again.
        for (int32_t id : spriteIds) sprites->GetSpriteSet(id);
    }
    bool ExportThumbnail(Thumbnail& picture, bool forScenario) override
    {
        // The window thread draws the minimap under this lock.
        PageRefreshLock lock;
        const MinimapPanel* minimap = FindMinimap();
        if (!minimap || !minimap->HasImage()) return false;
        // A scenario shows the whole map and no objects; a saved game what
        // the player has seen, with the objects.
        minimap->ExportThumbnail(picture.words, !forScenario, forScenario);
        return true;
    }
    void ClearEditorModes() override
    {
        // Each mode setter switches every other mode off first.
        if (MainWindow* window = MainWindow::Get()) window->SetTerrainEditMode(0);
    }
    void CentreOnStartCampfire() override { Shell().SelectStartCampfire(); }
};

}  // namespace

void InstallProgramFileLink()
{
    static ProgramFileLink link;
    SetFileLink(&link);
}
