// What the simulation asks of the shell: the clock, the window thread's
// synchronous requests, the settings the world reads, the texts and the
// console. The base class answers as the game does with no shell at all (no
// window, default settings, no console); the shell installs its own at
// start-up and tests install recording fakes. Game thread unless stated.
#pragma once

#include <cstdint>
#include <string>

#include "map/liquid_type.h"

class ShellLink {
public:
    virtual ~ShellLink() = default;

    // The millisecond clock (wrapping). Default: the platform clock.
    virtual uint32_t Now();
    // Milliseconds per tick, from the game-speed setting. Default: 100.
    virtual int32_t GameSpeedMs() { return 100; }
    // The effects-level setting 0..3 of this machine. Default: 2. The world
    // reads it through GetSimulationEffectsLevel, which a network game freezes.
    virtual int32_t EffectsLevelSetting() { return 2; }
    // The blood setting and the unit-icon setting 0..2. Defaults: on, 1.
    virtual bool BloodEnabled() { return true; }
    virtual int32_t UnitIconSetting() { return 1; }

    // The display window exists, so its thread runs the synchronous requests.
    virtual bool DisplayWindowExists() { return false; }
    // Synchronous requests to the window thread: draw a frame and wait for
    // it; create and destroy the path worker thread.
    virtual void RequestFrame() {}
    // The world update has nothing to run until its next sub-step, `ms`
    // milliseconds away: the shell lets the thread rest that long (or less,
    // when the program is closing) instead of reading the clock in a loop.
    // Neutral: returns at once.
    virtual void WaitForSubStep(uint32_t ms) { (void)ms; }
    virtual void CreatePathWorker() {}
    virtual void DestroyPathWorker() {}
    // The main window is in terrain-edit mode.
    virtual bool TerrainEditMode() { return false; }
    // The map editor's liquid brush: the flood level (0 paints liquid, any
    // other value floods) and the liquid type of the editor's liquid mode.
    virtual int32_t EditorFloodLevel() { return 0; }
    virtual LiquidType EditorLiquidType() { return LiquidType::None; }
    // The main window is edge-scrolling the view.
    virtual bool EdgeScrolling() { return false; }
    // The program is shutting down.
    virtual bool QuitRequested() { return false; }

    // The console asked for the whole map to be revealed; answers true once
    // per request and clears it.
    virtual bool TakeRevealMapRequest() { return false; }
    // The scenario in the editor has changed since it was saved.
    virtual void MarkScenarioModified() {}
    // The developer console's debug display level. Default: 0 (no console).
    virtual int32_t ConsoleDebugLevel() { return 0; }
    // Centres the main window's view on a hex. Default: no window, nothing.
    virtual void CentreViewOnHex(int32_t col, int32_t row, int32_t level) { (void)col, (void)row, (void)level; }
    // The campaign tribe and mission being played; 0 outside a campaign.
    virtual int32_t CampaignTribe() { return 0; }
    virtual int32_t CampaignMission() { return 0; }

    // The program folder every data path starts from. Default: the current
    // directory.
    virtual std::string ProgramFolder() { return "."; }

    // Localised text by id. Default: an empty text.
    virtual std::string GetText(int32_t id) { return (void)id, std::string(); }
    // Runs a console line that arrived as a player command. Default: no
    // console, so the line is refused.
    virtual bool ExecuteConsoleLine(const std::string& line, bool fromNetwork);
};

// The link in use (the default one unless the shell or a test set another).
ShellLink& GetShellLink();
// Sets the link; null returns to the default one. Set before the game thread
// runs (or, in tests, while no other thread uses the world).
void SetShellLink(ShellLink* link);
