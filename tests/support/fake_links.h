// Fakes of the links through which the simulation reaches the shell and the
// views. Each answer comes from a function the test sets; an unset function
// gives the link's neutral default. FakeLinks installs all five for its
// lifetime and puts the defaults back when it goes.
#pragma once

#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct FakeShellLink : ShellLink {
    // Run again on each Now() call, so a function with state moves time by being asked: one that
    // adds 3 to a clock starting at 5000 gives 5003, then 5006.
    std::function<uint32_t()> now;
    std::function<int32_t()> gameSpeedMs;
    std::function<int32_t()> effectsLevel;
    std::function<bool()> displayWindowExists;
    std::function<void()> requestFrame;
    std::function<void(uint32_t)> waitForSubStep;
    std::function<void()> createPathWorker;
    std::function<void()> destroyPathWorker;
    std::function<bool()> terrainEditMode;
    std::function<bool()> edgeScrolling;
    // Returned whatever terrainEditMode answers; a test of the editor sets both.
    int32_t editorFloodLevel = 0;
    LiquidType editorLiquidType = LiquidType::None;
    std::function<bool()> quitRequested;
    std::function<bool()> takeRevealMapRequest;
    std::function<void()> markScenarioModified;
    std::function<std::string(int32_t)> getText;
    std::function<bool(const std::string&, bool)> executeConsoleLine;
    std::string programFolder = ".";
    int32_t campaignTribe = 0;
    int32_t campaignMission = 0;
    int32_t consoleDebugLevel = 0;
    // Column, row and level of each CentreViewOnHex call, in call order with repeats kept.
    std::vector<std::array<int32_t, 3>> centredOn;
    bool blood = true;
    int32_t unitIconSetting = 1;

    // The fallback names ShellLink explicitly, which bypasses virtual dispatch; a plain Now() here
    // would call this override again without end.
    uint32_t Now() override { return now ? now() : ShellLink::Now(); }
    int32_t GameSpeedMs() override { return gameSpeedMs ? gameSpeedMs() : ShellLink::GameSpeedMs(); }
    int32_t EffectsLevelSetting() override { return effectsLevel ? effectsLevel() : ShellLink::EffectsLevelSetting(); }
    bool BloodEnabled() override { return blood; }
    int32_t UnitIconSetting() override { return unitIconSetting; }
    // The && stops at an unset function, so the answer is then false and the empty function is not
    // called.
    bool DisplayWindowExists() override { return displayWindowExists && displayWindowExists(); }
    void RequestFrame() override
    {
        // Calling an empty std::function throws std::bad_function_call, hence this test before
        // each forwarded call.
        if (requestFrame) requestFrame();
    }
    void WaitForSubStep(uint32_t ms) override
    {
        if (waitForSubStep) waitForSubStep(ms);
    }
    void CreatePathWorker() override
    {
        if (createPathWorker) createPathWorker();
    }
    void DestroyPathWorker() override
    {
        if (destroyPathWorker) destroyPathWorker();
    }
    bool TerrainEditMode() override { return terrainEditMode && terrainEditMode(); }
    bool EdgeScrolling() override { return edgeScrolling && edgeScrolling(); }
    int32_t EditorFloodLevel() override { return editorFloodLevel; }
    LiquidType EditorLiquidType() override { return editorLiquidType; }
    bool QuitRequested() override { return quitRequested && quitRequested(); }
    // Nothing is cleared here once a request is taken: a function that keeps returning true
    // reports a new request at each call, so a one-time request has to reset its own flag.
    bool TakeRevealMapRequest() override { return takeRevealMapRequest && takeRevealMapRequest(); }
    void MarkScenarioModified() override
    {
        if (markScenarioModified) markScenarioModified();
    }
    std::string GetText(int32_t id) override { return getText ? getText(id) : ShellLink::GetText(id); }
    std::string ProgramFolder() override { return programFolder; }
    int32_t CampaignTribe() override { return campaignTribe; }
    int32_t ConsoleDebugLevel() override { return consoleDebugLevel; }
    void CentreViewOnHex(int32_t col, int32_t row, int32_t level) override { centredOn.push_back({col, row, level}); }
    int32_t CampaignMission() override { return campaignMission; }
    bool ExecuteConsoleLine(const std::string& line, bool fromNetwork) override
    {
        return executeConsoleLine ? executeConsoleLine(line, fromNetwork) : ShellLink::ExecuteConsoleLine(line, fromNetwork);
    }
};

// Drawing requests are recorded as well as answered. Sprite questions answer false until a test
// supplies the function, so by default no sprite has a box, an image rectangle or an opaque point.
struct FakeDisplayLink : DisplayLink {
    std::function<void()> fullRedraw;
    std::function<void(bool)> resetDisplay;
    // Records the dirty rectangles and hexes; the grid takes a rectangle
    // when it overlaps the view.
    struct Rect {
        // Filled by position from braces in MarkDirtyRect, so the order of the fields matters.
        int32_t left, top, right, bottom;
        bool overlay = false;
        // Compares all five fields: an expected {0, 0, 10, 10} leaves overlay false and does not
        // equal the same rectangle marked with overlay true.
        bool operator==(const Rect&) const = default;
    };
    std::vector<Rect> dirtyRects;
    std::vector<std::array<int32_t, 3>> dirtyHexes;
    // Its width and height decide what MarkDirtyRect answers, so a test that relies on that answer
    // sets them first.
    DisplayView view;
    std::function<bool(int32_t, int32_t*)> spriteBox;
    std::function<bool(int32_t, int32_t*)> spriteExtraBox;
    std::function<bool(int32_t, int32_t, int32_t*)> spriteImageRect;
    std::function<bool(int32_t, int32_t, int32_t, int32_t)> opaquePoint;

    bool MarkDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool overlay) override
    {
        // Recorded before the overlap is tested, so the list also holds rectangles that were
        // answered with false.
        dirtyRects.push_back({left, top, right, bottom, overlay});
        // Right and bottom count as exclusive, and touching an edge is no overlap. In a 640 by 480
        // view, (630, 470, 650, 490) gives true, while (640, 0, 650, 10) gives false because 640 <
        // 640 fails.
        return right > 0 && bottom > 0 && left < view.width && top < view.height;
    }
    void NoteDirtyHex(int32_t col, int32_t row, int32_t level) override { dirtyHexes.push_back({col, row, level}); }
    DisplayView GetView() override { return view; }
    // With no function set, box is left as the caller passed it; only the false result says that
    // it holds no answer.
    bool GetSpriteBox(int32_t sprite, int32_t box[4]) override { return spriteBox && spriteBox(sprite, box); }
    bool GetSpriteExtraBox(int32_t sprite, int32_t box[4]) override
    {
        return spriteExtraBox && spriteExtraBox(sprite, box);
    }
    bool GetSpriteImageRect(int32_t sprite, int32_t image, int32_t rect[4]) override
    {
        // Zeroed before the function is asked, so a caller that reads rect after a false result
        // finds zeros unless the function itself wrote there.
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
        return spriteImageRect && spriteImageRect(sprite, image, rect);
    }
    bool IsOpaqueSpritePoint(int32_t sprite, int32_t image, int32_t x, int32_t y) override
    {
        return opaquePoint && opaquePoint(sprite, image, x, y);
    }

    void FullRedraw() override
    {
        if (fullRedraw) fullRedraw();
    }
    void ResetDisplay(bool newMap) override
    {
        if (resetDisplay) resetDisplay(newMap);
    }
};

// Panel and message requests are not recorded; a test that wants to count or inspect them captures
// its own variables in the function it sets.
struct FakeInterfaceLink : InterfaceLink {
    std::function<void()> openGamePanels;
    std::function<void()> openLoadScreen;
    std::function<void()> clearPlacementMode;
    std::function<void()> deselectRitualButtons;
    // Same signature as addMapMessage but kept apart, so a test can tell which of the two ways a
    // text was sent.
    std::function<void(const std::string&, int32_t, int32_t)> postResearchMessage;
    std::function<void(const std::string&, int32_t, int32_t)> addMapMessage;
    std::function<void()> redrawPanelsAfterReveal;
    std::function<void()> refreshFixedPanels;
    std::function<void()> setResearchUnavailable;
    std::function<void()> setRitualsUnavailable;
    std::function<int32_t()> selectionCount;
    std::function<void(int32_t, int32_t, bool)> postAllianceChange;
    std::function<void(const std::string&)> postPlayerLeft;

    void OpenGamePanels() override
    {
        if (openGamePanels) openGamePanels();
    }
    void OpenLoadScreen() override
    {
        if (openLoadScreen) openLoadScreen();
    }
    void ClearPlacementMode() override
    {
        if (clearPlacementMode) clearPlacementMode();
    }
    void DeselectRitualButtons() override
    {
        if (deselectRitualButtons) deselectRitualButtons();
    }
    void AddMapMessage(const std::string& text, int32_t col, int32_t row) override
    {
        if (addMapMessage) addMapMessage(text, col, row);
    }
    void PostAllianceChange(int32_t tribe, int32_t other, bool allied) override
    {
        if (postAllianceChange) postAllianceChange(tribe, other, allied);
    }
    void PostPlayerLeft(const std::string& tribeName) override
    {
        if (postPlayerLeft) postPlayerLeft(tribeName);
    }
    void PostResearchMessage(const std::string& text, int32_t col, int32_t row) override
    {
        if (postResearchMessage) postResearchMessage(text, col, row);
    }
    void RedrawPanelsAfterReveal() override
    {
        if (redrawPanelsAfterReveal) redrawPanelsAfterReveal();
    }
    void RefreshFixedPanels() override
    {
        if (refreshFixedPanels) refreshFixedPanels();
    }
    void SetResearchUnavailable() override
    {
        if (setResearchUnavailable) setResearchUnavailable();
    }
    void SetRitualsUnavailable() override
    {
        if (setRitualsUnavailable) setRitualsUnavailable();
    }
    // Unset, this reports an empty selection.
    int32_t SelectionCount() override { return selectionCount ? selectionCount() : 0; }
};

struct FakeSoundLink : SoundLink {
    std::function<void()> pauseAllSounds;
    std::function<void()> resumeAllSounds;
    std::function<void(int32_t)> playSound;
    std::function<void(int32_t)> stopSound;
    std::function<void(int32_t, const BaseObject*)> playVoice;
    std::function<int32_t(int32_t)> playLoopedSound;
    std::function<void(BaseObject*, BaseObject*, int32_t, int32_t, int32_t)> playImpactSound;

    void PauseAllSounds() override
    {
        if (pauseAllSounds) pauseAllSounds();
    }
    void ResumeAllSounds() override
    {
        if (resumeAllSounds) resumeAllSounds();
    }
    void PlaySound(int32_t id) override
    {
        if (playSound) playSound(id);
    }
    void StopSound(int32_t handle) override
    {
        if (stopSound) stopSound(handle);
    }
    void PlayVoice(int32_t id, const BaseObject* object) override
    {
        if (playVoice) playVoice(id, object);
    }
    // Unset, the handle is -1; a test that follows a loop through to StopSound supplies a function
    // returning a handle it can recognise.
    int32_t PlayLoopedSound(int32_t id) override { return playLoopedSound ? playLoopedSound(id) : -1; }
    // The object pointers are passed straight on and not kept, so a function that stores them must
    // not read them after the objects are freed.
    void PlayImpactSound(BaseObject* attacker, BaseObject* target, int32_t column, int32_t row,
                         int32_t strength) override
    {
        if (playImpactSound) playImpactSound(attacker, target, column, row, strength);
    }
};

struct FakeSessionLink : SessionLink {
    std::function<bool()> networkGameOpen;
    std::function<bool()> singleMachine;
    std::function<bool()> isHost;
    std::function<bool()> worldHeld;
    std::function<void()> copyPlayerNamesToTribes;
    std::function<bool(SessionPlayerSlots&)> playerSlots;

    bool NetworkGameOpen() override { return networkGameOpen && networkGameOpen(); }
    // With no function set, slots is not touched and the answer is false.
    bool GetPlayerSlots(SessionPlayerSlots& slots) override { return playerSlots && playerSlots(slots); }
    // Unlike the yes-or-no questions around it, this one falls back to the base class's answer
    // rather than to false.
    bool SingleMachine() override { return singleMachine ? singleMachine() : SessionLink::SingleMachine(); }
    // False until set, so a test of the host's side has to supply this.
    bool IsHost() override { return isHost && isHost(); }
    bool WorldHeld() override { return worldHeld && worldHeld(); }
    void CopyPlayerNamesToTribes() override
    {
        if (copyPlayerNamesToTribes) copyPlayerNamesToTribes();
    }
};

struct FakeLinks {
    FakeShellLink shell;
    FakeDisplayLink display;
    FakeInterfaceLink ui;
    FakeSoundLink sound;
    FakeSessionLink session;

    FakeLinks()
    {
        // The members are fully constructed before this body runs, so the registered pointers lead
        // to usable fakes, with their functions still empty.
        SetShellLink(&shell);
        SetDisplayLink(&display);
        SetInterfaceLink(&ui);
        SetSoundLink(&sound);
        SetSessionLink(&session);
    }
    // This body runs before the members are destroyed, so the links are unregistered while the
    // fakes still exist. It sets null rather than whatever was registered before, so lifetimes
    // must not nest: when an inner FakeLinks goes, the outer one is no longer installed.
    ~FakeLinks()
    {
        SetShellLink(nullptr);
        SetDisplayLink(nullptr);
        SetInterfaceLink(nullptr);
        SetSoundLink(nullptr);
        SetSessionLink(nullptr);
    }
    // A copy would not be registered, yet its destructor would unregister the original's fakes.
    // Deleting the copy also leaves no implicit move, so the registered addresses stay valid.
    FakeLinks(const FakeLinks&) = delete;
    FakeLinks& operator=(const FakeLinks&) = delete;
};
