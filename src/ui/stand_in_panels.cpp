// Not built yet: the front-end screens these stand in for.
#include "ui/stand_in_panels.h"

#include "audio/sound_manager.h"
#include "ui/hint_panel.h"
#include "ui/toolkit/panel_factory.h"


namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
const UiRect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// A box of the base panel's size in the middle of the screen.
UiRect CentredBox()
{
    const int32_t width = 100, height = 65;
    const int32_t left = (kScreenWidth - width) / 2, top = (kScreenHeight - height) / 2;
    return UiRect{left, top, left + width, top + height};
}

class EndGameScreen : public UiPanel {
public:
    bool Create(uint8_t won)
    {
        // The won and lost screens play their own track.
        if (SoundManager* sound = SoundManager::Get()) {
            const int32_t track = sound->GetMusicTrack();
            if (track != 8 && track != 9) sound->StopMusic();
            if (!sound->IsMusicPlaying()) sound->StartMusic(won ? 8 : 9);
        }
        SetModal(1);
        UiPanel::Create(won ? PANEL_WON : PANEL_LOST, &kWholeScreen, nullptr, 0, 0);
        style |= kStyleKeepFront;
        return true;
    }
};

class SaveLoadScreen : public UiPanel {
public:
    bool Create(int16_t type, uint8_t save, uint8_t scenarios)
    {
        SetModal(1);
        UiPanel::Create(type, &kWholeScreen, nullptr, 0, 0);
        saving = save;
        scenarioList = scenarios;
        return true;
    }

    uint8_t saving = 0, scenarioList = 0;
};

}  // namespace

bool HintPanel::Init()
{
    SetModal(1);
    const UiRect box = CentredBox();
    UiPanel::Create(PANEL_CREDITS, &box, nullptr, 0, 0);
    style |= kStyleKeepFront;
    return true;
}

void RegisterStandInPanels(PanelFactory& factory)
{
    factory.Register<EndGameScreen>(PANEL_WON, [](EndGameScreen& panel, const PanelOpenArgs&) { return panel.Create(1); });
    factory.Register<EndGameScreen>(PANEL_LOST, [](EndGameScreen& panel, const PanelOpenArgs&) { return panel.Create(0); });
    factory.Register<SaveLoadScreen>(PANEL_SAVE_GAME, [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(16, 1, 0); });
    factory.Register<SaveLoadScreen>(PANEL_LOAD_GAME, [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(17, 0, 0); });
    factory.Register<SaveLoadScreen>(PANEL_SAVE_WITH_SCENARIOS,
                                     [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(18, 1, 1); });
    factory.Register<SaveLoadScreen>(PANEL_START_SCENARIO,
                                     [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(19, 0, 1); });
    factory.Register<HintPanel>(PANEL_HINT, [](HintPanel& p, const PanelOpenArgs&) { return p.Init(); });
}
