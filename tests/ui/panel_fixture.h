// A panel manager over recording panels and recording services, for driving
// the panel framework headless.
#pragma once

#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Records what the panels ask of their neighbours.
class FakePanelServices : public PanelServices {
public:
    // Installs this object as the services in use for as long as it lives. The destructor clears
    // the setting instead of restoring an earlier one, so two of these must not overlap in one
    // test.
    FakePanelServices() { SetPanelServices(this); }
    ~FakePanelServices() override { SetPanelServices(nullptr); }

    bool GameExists() override { return gameExists; }
    void SetGameMode(uint8_t mode, bool) override { modeRequests.push_back(mode); }
    bool SpritesExist() override { return spritesExist; }
    bool SoundAndMapExist() override { return soundAndMap; }
    void PlaySound(int32_t id, int32_t, int32_t) override { sounds.push_back(id); }
    bool DisplayExists() override { return true; }
    std::recursive_mutex* DisplayLock() override { return &displayLock; }
    void MarkOverlayDirty(int32_t l, int32_t t, int32_t r, int32_t b) override { dirty.push_back({l, t, r, b}); }
    void RaiseBorderRefreshes() override { ++borderRefreshes; }
    // Keeps the panel's type rather than its address, so the record stays readable after the panel
    // is destroyed.
    void PresentSurface(UiPanel& panel, int32_t, int32_t) override { presented.push_back(panel.panelType); }
    void PointerPosition(int32_t& x, int32_t& y) override
    {
        x = pointerX;
        y = pointerY;
    }
    void StopScroll() override { ++viewResets; }
    // The clock stands still until a test changes `now`, so anything timed moves only by steps the
    // test chooses.
    uint32_t NowMs() override { return now; }

    bool gameExists = false;
    bool spritesExist = true;
    bool soundAndMap = true;
    int32_t pointerX = 7, pointerY = 9;
    uint32_t now = 1000;
    std::vector<uint8_t> modeRequests;
    std::vector<int32_t> sounds;
    std::vector<UiRect> dirty;
    int borderRefreshes = 0;
    std::vector<int16_t> presented;
    int viewResets = 0;
    std::recursive_mutex displayLock;
};

// What a recording panel is and does.
struct PanelSpec {
    std::string name;
    UiRect rect{0, 0, 100, 65};
    bool modal = false;
    int32_t style = 0;
    uint8_t child = 0;
    int16_t registersAs = -1;  // -1: the type it was opened with
    bool createFails = false;
    int32_t lUp = kNotHandled, rUp = kNotHandled, mUp = kNotHandled, key = kNotHandled;
    bool typing = false;       // what TakesTyping answers
    uint8_t releaseSeen = 1;   // as left by the constructor
    bool floating = false;     // a box that opens by itself over the play
};

// A panel that writes every call it gets into one shared log.
class RecordingPanel : public UiPanel {
public:
    // The spec is copied, so registering the type again leaves panels already open as they were.
    // The log is only borrowed and must outlive the panel, whose destructor still writes to it.
    bool Create(const PanelSpec& spec, int16_t type, std::string* log)
    {
        spec_ = spec;
        log_ = log;
        releaseSeen = spec.releaseSeen;
        floating = spec.floating ? 1 : 0;
        if (spec.modal) SetModal(1);
        // A type of 0 or more in the spec replaces the opening type: opened as 5 with registersAs
        // 9, the panel is created as 9.
        UiPanel::Create(spec.registersAs >= 0 ? spec.registersAs : type, &spec.rect, nullptr, spec.style, spec.child);
        // The failure is reported only after the base class has been set up, so the caller has to
        // discard a panel that is already filled in. The base class's own result is not looked at.
        return !spec.createFails;
    }
    ~RecordingPanel() override { Note("~" + spec_.name); }

    void Draw(int32_t x, int32_t y, uint8_t held, DisplaySurface*, uint8_t, uint8_t) override
    {
        Note(spec_.name + ".Draw(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(held) + ")");
    }
    int32_t OnLButtonUp(int32_t, int32_t, uint8_t outside) override { return Event("LUp", outside, spec_.lUp); }
    int32_t OnLButtonDown(int32_t, int32_t, uint8_t outside) override { return Event("LDown", outside, kClosePanel); }
    int32_t OnRButtonUp(int32_t, int32_t, uint8_t outside) override { return Event("RUp", outside, spec_.rUp); }
    int32_t OnRButtonDown(int32_t, int32_t, uint8_t outside) override { return Event("RDown", outside, kClosePanel); }
    int32_t OnLButtonDblClk(int32_t, int32_t, uint8_t outside) override { return Event("Dbl", outside, kClosePanel); }
    int32_t OnMButtonUp(int32_t, int32_t, uint8_t outside) override { return Event("MUp", outside, spec_.mUp); }
    int32_t OnKey(int32_t key, int32_t, int32_t, uint8_t) override
    {
        Note(spec_.name + ".Key(" + std::to_string(key) + ")");
        return spec_.key;
    }
    bool TakesTyping() const override { return spec_.typing; }
    bool Refresh() override
    {
        Note(spec_.name + ".Refresh");
        return true;
    }

    const std::string& Name() const { return spec_.name; }

private:
    // Presses and double clicks answer -2, which the manager must ignore.
    int32_t Event(const char* what, uint8_t outside, int32_t result)
    {
        Note(spec_.name + "." + what + "(" + std::to_string(outside) + ")");
        return result;
    }
    // Entries are parted by single spaces, as in "A.LUp(0) A.Refresh", so the order of calls
    // across panels can be compared as one string. A panel destroyed before Create has no log yet
    // and writes nothing.
    void Note(const std::string& entry)
    {
        if (!log_) return;
        if (!log_->empty()) *log_ += ' ';
        *log_ += entry;
    }

    PanelSpec spec_;
    std::string* log_ = nullptr;
};

class PanelTest : public ::testing::Test {
protected:
    // Registers a recording panel class for `type`, built from `spec`.
    void Register(int16_t type, const PanelSpec& spec)
    {
        specs[type] = spec;
        // The spec is looked up when a panel is opened, not when the type is registered, so the
        // latest spec for a type counts. The lambda holds `this` and must not be run after the
        // fixture is gone.
        panels.Factory().Register<RecordingPanel>(type, [this](RecordingPanel& panel, const PanelOpenArgs& args) {
            return panel.Create(specs[args.type], args.type, &log);
        });
    }
    // Registers and opens a recording panel.
    UiPanel* Open(int16_t type, const PanelSpec& spec)
    {
        Register(type, spec);
        return panels.OpenPanel(type);
    }
    // The panel names slot by slot ("-" for an empty slot), up to the last
    // occupied slot.
    std::string Slots()
    {
        std::string out;
        // A first pass finds where to stop, so trailing empty slots are left out while gaps stay
        // visible: A in slot 0 and C in slot 2 give "A - C". With no panel open, `last` stays -1
        // and the result is empty.
        int last = -1;
        for (int slot = 0; slot < PanelManager::kSlots; ++slot)
            if (panels.PanelInSlot(slot)) last = slot;
        for (int slot = 0; slot <= last; ++slot) {
            if (!out.empty()) out += ' ';
            auto* panel = dynamic_cast<RecordingPanel*>(panels.PanelInSlot(slot));
            // A panel of another class has no name to give and shows as "?", which keeps it apart
            // from an empty slot.
            out += panel ? panel->Name() : panels.PanelInSlot(slot) ? "?" : "-";
        }
        return out;
    }
    std::string TakeLog()
    {
        std::string out = std::move(log);
        // A moved-from string has no guaranteed contents, so it is cleared to make the next entry
        // start a fresh log.
        log.clear();
        return out;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // manager goes while the log and the services still exist for panels destroyed with it.
    FakePanelServices services;
    std::map<int16_t, PanelSpec> specs;
    std::string log;
    PanelManager panels;
};
