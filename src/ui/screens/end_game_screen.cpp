/*
 * Presents the result of a finished game and carries the player's choice of what follows. Create
 * settles the network side first, then lays out controls according to won and singleMachine; the
 * same two flags later decide what the right button asks for. Draw drives the screen: it advances
 * the figures by the clock and keeps the music going before it paints, so the count moves only
 * through drawing. OnLButtonUp turns a released button into a request to the screen services and
 * closes the panel. A held game-ended notice is shown by the left button or dropped by the
 * destructor.
 */
#include "ui/screens/end_game_screen.h"

#include "core/text_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kWonMusic = 8, kLostMusic = 9;
// Passed to EndGame to say what follows the game: the right button picks one of the first three,
// the middle button uses the last.
constexpr int32_t kPendingMenus = 0, kPendingNextMission = 5, kPendingCampaignEnd = 6, kPendingRestart = 7;
// The count-up takes 5000 ms: k runs 0..1000, one step per 5 ms.
constexpr uint32_t kCountSteps = 1000;
// Least time between two tick sounds, so that the frame rate does not set their pace.
constexpr uint32_t kTickGapMs = 500;

// Returns null when the label cannot be created; callers must test the pointer before using it.
std::unique_ptr<TextLabel> MakeLabel(UiPanel* parent, UiRect rect, uint32_t flags, int32_t font, const std::string& text)
{
    auto label = std::make_unique<TextLabel>();
    if (!label->Create(&rect, text.c_str(), parent, flags)) return nullptr;
    label->font = font;
    return label;
}

}  // namespace

// The flags must be final before the layout starts, because the texts, places and number of
// buttons follow from them. Buttons that do not suit the outcome stay null, which is why Draw and
// OnLButtonUp test each pointer.
bool EndGameScreen::Create(bool hasWon)
{
    ScreenServices& services = GetScreenServices();
    if (!services.GameRunning()) return false;
    SetModal(1);
    const WindowFrame window = MeasureWindowFrame();
    const int32_t width = window.Width(), height = window.Height();
    const UiRect box{window.CentredLeft(), window.CentredTop(), window.CentredLeft() + width,
                     window.CentredTop() + height};
    if (!UiPanel::Create(hasWon ? PANEL_WON : PANEL_LOST, &box, nullptr, 0, 0)) return false;
    services.SendLobbyEnd();
    singleMachine = services.SingleMachineSession() ? 1 : 0;
    if (!singleMachine) {
        // The notice that the network game is over here waits until the
        // player has read this screen and goes back to the game. The other
        // machines may not have reached this tick yet: this one stays in
        // the game until they have, so that each runs its own end test
        // rather than losing the session first.
        HoldGameEndedNotices(true);
        services.LeaveNetworkGameAfterEndTest();
    }
    // A session that is on one machine now but started as a network game also gets the network
    // layout: Quit on the right, no restart and no load button. This must follow the block above,
    // which is meant for sessions that still span machines.
    if (services.StartedAsNetworkGame()) singleMachine = 0;
    won = hasWon ? 1 : 0;
    style |= kStyleKeepFront;

    title = MakeLabel(this, {20, 30, width - 20, 60}, 4, 3, services.Text(won ? ToUnderlying(TextId::GameWon) : ToUnderlying(TextId::GameLost)));
    if (!title) return false;
    // Rows lie 30 pixels apart: row 1 spans y 65 to 90, row 8 spans 275 to 300. Values stay blank
    // until UpdateStatistics first gets figures to show.
    for (int i = 1; i <= kRows; ++i) {
        const size_t row = size_t(i - 1);
        rowNames[row] = MakeLabel(this, {70, 30 * i + 35, 270, 30 * i + 60}, 1, 2, services.Text(ToUnderlying(TextId::FirstEndGameRow) + (i - 1)));
        rowValues[row] = MakeLabel(this, {280, 30 * i + 35, 340, 30 * i + 60}, 1, 2, "");
        if (!rowNames[row] || !rowValues[row]) return false;
    }

    const FrameSize face = ArtFrameSize(kButtonArt, kDialogButtonFrame);
    const int32_t buttonBottom = height - 25, buttonTop = buttonBottom - face.height;
    auto makeButton = [&](std::unique_ptr<TextButton>& button, int32_t x, int32_t top, int32_t textId) {
        button = std::make_unique<TextButton>();
        return CreateArtTextButton(*button, this, UiRect{x, top, x + face.width, top + face.height}, textId,
                                   kDialogButtonFrame, 4);
    };
    const bool twoPlaces = won && singleMachine;
    // Equal gaps around two or three places. With a width of 400 and a face of 100, two places
    // give gap 66 and the right button at 232; three give gap 25 and the right button at 275. A
    // network game uses three places and leaves the middle one empty.
    const int32_t gap = twoPlaces ? (width - 2 * face.width) / 3 : (width - 3 * face.width) / 4;
    const int32_t rightX = twoPlaces ? 2 * gap + face.width : 3 * gap + 2 * face.width;
    if (!makeButton(leftButton, gap, buttonTop, won ? ToUnderlying(TextId::BackToGameWon) : ToUnderlying(TextId::BackToGameLost))) return false;
    if (!makeButton(rightButton, rightX, buttonTop, twoPlaces ? ToUnderlying(TextId::NextMissionButton) : ToUnderlying(TextId::Quit))) return false;
    if (!won && singleMachine) {
        const int32_t middleX = 2 * gap + face.width;
        // A world that began as a network game cannot be started again as it
        // began (its players chose and took their tribes): Load Game alone.
        const bool restart = !services.BeganAsNetworkGame();
        if (restart && !makeButton(middleButton, middleX, buttonTop, ToUnderlying(TextId::RestartButton))) return false;
        // Load Game sits 5 pixels above the restart button, or takes the bottom row itself when
        // there is no restart.
        const int32_t loadTop = restart ? buttonTop - 5 - face.height : buttonTop;
        if (!makeButton(upperMiddleButton, middleX, loadTop, ToUnderlying(TextId::LoadGame))) return false;
    }
    // The count-up is measured from here, so time spent building the screen is not counted.
    lastUpdate = services.NowMs();
    return true;
}

void EndGameScreen::SetStatValue(uint32_t value, int32_t slot)
{
    // Slot 9 is row 0 and slot 16 is row 7. The test comes before the subtraction and cast, which
    // would turn a lower slot into a huge index.
    if (slot < kFirstValueSlot || slot >= kFirstValueSlot + kRows) return;
    TextLabel* label = rowValues[size_t(slot - kFirstValueSlot)].get();
    if (!label) return;
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    label->SetText(text);
}

void EndGameScreen::UpdateStatistics()
{
    ScreenServices& services = GetScreenServices();
    ScreenServices::EndStatistics stats;
    // Leaving before lastUpdate moves means that time without figures is added at the next
    // successful read.
    if (!services.ReadEndStatistics(stats)) return;
    const uint32_t now = services.NowMs();
    // The unsigned difference stays right when the millisecond clock wraps past its maximum.
    elapsed += now - lastUpdate;
    lastUpdate = now;
    const uint32_t k = std::min(elapsed / 5, kCountSteps);
    // No tick sounds at step 0 or once the full figures stand, so the sound ends with the count.
    if (k > 0 && k < kCountSteps && now - lastTick >= kTickGapMs) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress2));
        lastTick = now;
    }
    // The counts of units and losses never show below 0.
    auto signedShare = [k](int32_t total) {
        // The 64-bit product cannot overflow. At k = 250 a total of 40 shows 10; a total of -8
        // gives -2 and shows 0.
        const int64_t share = int64_t(k) * total / int64_t(kCountSteps);
        return uint32_t(std::max<int64_t>(share, 0));
    };
    auto unsignedShare = [k](uint32_t total) { return uint32_t(uint64_t(k) * total / kCountSteps); };
    const uint32_t values[kRows] = {signedShare(stats.members),     signedShare(stats.totals[0]),
                                    signedShare(stats.totals[1]),   signedShare(stats.totals[2]),
                                    signedShare(stats.totals[3]),   unsignedShare(stats.wood),
                                    unsignedShare(stats.stone),     unsignedShare(stats.mana / 100)};
    // The order of values must match the row texts, which run on from FirstEndGameRow.
    for (int i = 0; i < kRows; ++i) SetStatValue(values[i], kFirstValueSlot + i);
}

void EndGameScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    UpdateStatistics();
    ScreenServices& services = GetScreenServices();
    const int32_t track = services.MusicTrack();
    // Either outcome track is left playing; another track is stopped first, so that the next line
    // finds silence and starts the right one.
    if (track != kWonMusic && track != kLostMusic) services.StopMusic();
    if (!services.MusicPlaying()) services.StartMusic(won ? kWonMusic : kLostMusic);
    DrawWindowFrame(surface, MeasureWindowFrame(), left, top, CornerPlace::BelowSecond);
    if (title) title->Draw(surface, kNoPointer, kNoPointer, 0);
    for (auto& label : rowNames)
        if (label) label->Draw(surface, kNoPointer, kNoPointer, 0);
    for (auto& label : rowValues)
        if (label) label->Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton* button : {rightButton.get(), middleButton.get(), upperMiddleButton.get(), leftButton.get()})
        if (button) button->Draw(surface, x, y, buttonHeld);
}

int32_t EndGameScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    ScreenServices& services = GetScreenServices();
    auto hit = [&](TextButton* button) {
        if (!button) return false;
        // The pressed look is cleared before the hit test, so a button released elsewhere springs
        // back too.
        button->SetPressed(false);
        if (!button->HitTest(x, y)) return false;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        return true;
    };
    if (hit(rightButton.get())) {
        const int32_t action = !singleMachine ? kPendingMenus : won ? kPendingNextMission : kPendingCampaignEnd;
        services.EndGame(action);
        return kClosePanel;
    }
    if (hit(middleButton.get())) {
        if (services.HasStartingScenario()) services.EndGame(kPendingRestart);
        return kClosePanel;
    }
    if (hit(upperMiddleButton.get())) {
        services.RequestLoadChooser();
        return kClosePanel;
    }
    if (hit(leftButton.get())) {
        // The notice must be shown before the panel closes, since the destructor drops whatever is
        // still held.
        if (PanelManager* panels = PanelManager::Get()) ShowHeldGameEndedNotice(*panels);
        return kClosePanel;
    }
    return kNotHandled;
}

EndGameScreen::~EndGameScreen()
{
    // Closed on the way to the menus or a new game: the notice is moot.
    DropHeldGameEndedNotice();
}
