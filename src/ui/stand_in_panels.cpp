// Not built yet: the front-end screens these stand in for.
#include "ui/stand_in_panels.h"

#include "audio/sound_manager.h"
#include "ui/hint_panel.h"
#include "ui/loading_screen.h"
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

// The message and confirmation boxes: modal, keep the front; a rectangle
// whose left and top are -9001 is centred.
class ConfirmDialog : public UiPanel {
public:
    bool Create(int16_t type, const UiRect* rect, const char* text, int32_t yes, int32_t no, int32_t escape,
                int32_t extraValue)
    {
        SetModal(1);
        UiRect placed = rect ? *rect : CentredBox();
        if (placed.left == -9001 && placed.top == -9001) placed = CentredBox();
        UiPanel::Create(type, &placed, text, 0, 0);
        style |= kStyleKeepFront;
        yesAction = yes;
        noAction = no;
        escapeAction = escape;
        extra = extraValue;
        return true;
    }

    int32_t yesAction = 0, noAction = 0, escapeAction = 0, extra = 0;
};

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

class MainMenuScreen : public UiPanel {
public:
    bool Create()
    {
        // Menu screens start the menu music when they open.
        if (SoundManager* sound = SoundManager::Get()) sound->StartMusicIfIdle(false, true);
        return UiPanel::Create(PANEL_MAIN_MENU, &kWholeScreen, nullptr, 0, 0);
    }
};

class SplashScreen : public UiPanel {
public:
    bool Create(int16_t picture) { return UiPanel::Create(int16_t(PANEL_SPLASH + picture), &kWholeScreen, nullptr, 0, 0); }
};

}  // namespace

bool LoadingScreen::Create()
{
    return UiPanel::Create(PANEL_LOADING, &kWholeScreen, nullptr, 0, 0);
}

void LoadingScreen::SetProgress(float fraction)
{
    constexpr int32_t kFinishedTextId = 243;
    if (fraction > 50) {
        barValue = 1023;
        labelTextId = kFinishedTextId;
        return;
    }
    // Clamped before the conversion, so that no value (not even NaN) can
    // leave the bar's range.
    float value = fraction * 1024;
    if (!(value >= 0)) value = 0;
    if (value > 1024) value = 1024;
    barValue = int32_t(value);
}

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
    for (int16_t type : {PANEL_MESSAGE_BOX, PANEL_CONFIRM, PANEL_CONFIRM_2, PANEL_CONFIRM_3, PANEL_PAUSE}) {
        factory.Register<ConfirmDialog>(type, [](ConfirmDialog& panel, const PanelOpenArgs& args) {
            return panel.Create(args.type, args.rect, args.text, 2, 3, 1, 0);
        });
    }
    factory.Register<EndGameScreen>(PANEL_WON, [](EndGameScreen& panel, const PanelOpenArgs&) { return panel.Create(1); });
    factory.Register<EndGameScreen>(PANEL_LOST, [](EndGameScreen& panel, const PanelOpenArgs&) { return panel.Create(0); });
    factory.Register<SaveLoadScreen>(PANEL_SAVE_GAME, [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(16, 1, 0); });
    factory.Register<SaveLoadScreen>(PANEL_LOAD_GAME, [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(17, 0, 0); });
    factory.Register<SaveLoadScreen>(PANEL_SAVE_WITH_SCENARIOS,
                                     [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(18, 1, 1); });
    factory.Register<SaveLoadScreen>(PANEL_START_SCENARIO,
                                     [](SaveLoadScreen& p, const PanelOpenArgs&) { return p.Create(19, 0, 1); });
    factory.Register<MainMenuScreen>(PANEL_MAIN_MENU, [](MainMenuScreen& p, const PanelOpenArgs&) { return p.Create(); });
    factory.Register<LoadingScreen>(PANEL_LOADING, [](LoadingScreen& p, const PanelOpenArgs&) { return p.Create(); });
    factory.Register<HintPanel>(PANEL_HINT, [](HintPanel& p, const PanelOpenArgs&) { return p.Init(); });
    factory.Register<SplashScreen>(PANEL_SPLASH, [](SplashScreen& p, const PanelOpenArgs&) { return p.Create(0); });
    factory.Register<SplashScreen>(PANEL_LOGO, [](SplashScreen& p, const PanelOpenArgs&) { return p.Create(1); });
}
