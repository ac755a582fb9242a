// The shell's answers to the scenario and saved-game files: loading progress
// on the loading screen, the start-up campfire, and a full redraw once a
// world is ready. The view position, the minimap picture and the reload of
// sprites and terrain tables belong to views that do not offer them yet (not
// built yet): the file link's neutral answers stand for them.
#include "app/game_controller.h"
#include "app/shell_services.h"
#include "files/file_link.h"
#include "ui/toolkit/panel_manager.h"

namespace {

class ProgramFileLink final : public FileLink {
public:
    void SetLoadingProgress(float progress) override
    {
        if (PanelManager* panels = PanelManager::Get()) panels->SetLoadingProgress(progress);
    }
    void PrepareForPlay() override { RedrawAll = 1; }
    void CentreOnStartCampfire() override { Shell().SelectStartCampfire(); }
};

}  // namespace

void InstallProgramFileLink()
{
    static ProgramFileLink link;
    SetFileLink(&link);
}
