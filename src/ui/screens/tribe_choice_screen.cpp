/*
 * Lets the player pick a tribe and a religion for one lobby slot and sends the pair to the session
 * as a slot request. Create builds the title from the connection kind, then places two text
 * buttons and two rows of three icons. A release is turned into an action number and handled by
 * DoAction, which either changes the choice held in race and religion or leaves for the lobby.
 * RefreshControls derives the look of the icons and the state of Accept from that choice and the
 * game settings, and runs after a change and before each draw.
 */
#include "ui/screens/tribe_choice_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/connect_screen.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kTribeArt = 322, kReligionArt = 325;
constexpr int32_t kIconOffset = 30;

}  // namespace

bool TribeChoiceScreen::Create()
{
    if (!UiPanel::Create(PANEL_TRIBE_CHOICE, &kWholeScreenRect, "", 0, 0)) return false;
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    std::string titleText;
    const int32_t kind = session.ConnectionKind();
    if (kind == ConnectionKindId::Internet) {
        if (!session.ListServerRunning()) session.StartListServer(false);
        titleText = FormatAddressText(ToUnderlying(TextId::InternetTribeChoiceTitle), session.OwnAddress().data());
    } else if (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) {
        std::array<uint8_t, 4> address = session.OwnAddress();
        // For a direct connection the list server is started only when the address is still all
        // zeros and it is not already running.
        if (address == std::array<uint8_t, 4>{} && !session.ListServerRunning()) session.StartListServer(true);
        // The address is asked for again instead of using the copy above, so one that became known
        // through the start is shown. For other connection kinds the title stays empty.
        titleText = FormatAddressText(ToUnderlying(TextId::DirectTribeChoiceTitle), session.OwnAddress().data());
    }

    const WindowFrame window = MeasureWindowFrame();
    const int32_t dw = window.part[0].width + window.part[1].width;
    const int32_t x0 = (kScreenWidth - dw) / 2;
    const FrameSize icon = ArtFrameSize(kTribeArt, 2), f8 = ArtFrameSize(kButtonArt, 8);
    auto label = [&](TextLabel& l, UiRect rect, const std::string& text) {
        return l.Create(&rect, text.c_str(), this, 4);
    };
    if (!label(title, {130, 60, 510, 90}, titleText)) return false;
    title.font = 3;
    if (!label(tribeCaption, {x0, 140, x0 + dw, 160}, services.Text(ToUnderlying(TextId::TribeCaption)))) return false;
    // The religion rows hang from the tribe icons' height. With icons 60 high the tribes take 160
    // to 220, this caption 230 to 250 and the religion icons 250 to 310.
    if (!label(religionCaption, {x0, icon.height + 170, x0 + dw, icon.height + 190}, services.Text(ToUnderlying(TextId::ReligionCaption)))) return false;
    const std::vector<int32_t> buttonLefts = ButtonRowLefts(x0, dw, 2, f8.width);
    // The order must match ACTION_BACK = 0 and ACTION_ACCEPT = 1, because OnLButtonUp passes a
    // button's index straight to DoAction.
    static constexpr TextId kTexts[2] = {TextId::Close, TextId::Continue};
    for (size_t i = 0; i < 2; ++i)
        if (!CreateArtTextButton(buttons[i], this, {buttonLefts[i], 410 - f8.height, buttonLefts[i] + f8.width, 410},
                                 ToUnderlying(kTexts[i]), 8, 4))
            return false;
    const std::vector<int32_t> lefts = ButtonRowLefts(x0, dw, 3, icon.width);
    for (size_t k = 0; k < 3; ++k) {
        const int32_t n = int32_t(k), l = lefts[k];
        // Each pass makes one column: a tribe icon and the religion icon below it, which differ
        // only in button, top edge and art. The size of the tribe icon is used for both.
        for (auto [button, t, art] : {std::tuple{&tribes[k], 160, kTribeArt},
                                      std::tuple{&religions[k], icon.height + 190, kReligionArt}}) {
            if (!button->CreatePlain({l, t, l + icon.width, t + icon.height}, this, 4)) return false;
            button->artId = art;
            button->SetFrames(n, n, n + 2);
            button->xOffset = button->yOffset = kIconOffset;
        }
    }
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    RefreshControls();
    return true;
}

void TribeChoiceScreen::RefreshControls()
{
    const bool anyReligion =
        RefreshTribeAndReligionButtons(GetNetScreenSession().Settings(), race, religion, tribes, religions);
    // A tribe is required in every case, a religion only when RefreshTribeAndReligionButtons
    // reports that there is one to choose. With a tribe picked and no religion on offer, Accept is
    // enabled and religion goes out as -1.
    buttons[ACTION_ACCEPT].greyed = race == -1 || (anyReligion && religion == -1) ? 1 : 0;
}

int32_t TribeChoiceScreen::DoAction(int32_t action)
{
    NetScreenSession& session = GetNetScreenSession();
    const NetGameSettings& s = session.Settings();
    PanelManager* panels = PanelManager::Get();
    switch (action) {
    case ACTION_ACCEPT:
        // The slot is looked at again at this moment, since it may have gained a player while the
        // screen was open. If so, or if targetSlot is outside 1..8, nothing is requested and the
        // lobby opens all the same.
        if (targetSlot >= 1 && targetSlot <= 8 && !session.Slots().slots[size_t(targetSlot)].HasPlayer())
            session.RequestSlot(targetSlot, race, religion);
        [[fallthrough]];
    case ACTION_BACK:
        if (panels) panels->OpenPanel(PANEL_LOBBY);
        return kClosePanel;
    case ACTION_TRIBE + 0:
    case ACTION_TRIBE + 1:
    case ACTION_TRIBE + 2:
        // The allowed flags hold the tribes at 0..2 and the religions at 3..5. Action 21 tests
        // allowed[1] and takes kRaces[1]; action 24 tests allowed[4] and takes kReligions[1]. A
        // choice that is not allowed leaves the earlier one standing.
        if (s.allowed[size_t(action - ACTION_TRIBE)]) race = ConnectScreen::kRaces[action - ACTION_TRIBE];
        break;
    case ACTION_RELIGION + 0:
    case ACTION_RELIGION + 1:
    case ACTION_RELIGION + 2:
        if (s.allowed[size_t(3 + action - ACTION_RELIGION)])
            religion = ConnectScreen::kReligions[action - ACTION_RELIGION];
        break;
    default: return kNotHandled;
    }
    RefreshControls();
    return kNotHandled;
}

void TribeChoiceScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                             uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    // Repeated for each draw, so a change in the game settings reaches the icons and Accept while
    // the screen is open.
    RefreshControls();
    DrawScreenBackdrop(surface);
    for (TextLabel* l : {&title, &tribeCaption, &religionCaption}) l->Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton& b : buttons) b.Draw(surface, x, y, buttonHeld);
    for (OffsetButton& b : tribes) b.Draw(surface, x, y, buttonHeld);
    for (OffsetButton& b : religions) b.Draw(surface, x, y, buttonHeld);
}

int32_t TribeChoiceScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    // Brings the hover flags up to the release point before the buttons are tested.
    OnMouseMove(x, y);
    ScreenServices& services = GetScreenServices();
    int32_t result = kNotHandled;
    for (int32_t i = 0; i < 2; ++i) {
        if (!ControlHit(&buttons[size_t(i)], x, y)) continue;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        result = DoAction(i);
        break;
    }
    UiControl* choices[6] = {&tribes[0], &tribes[1], &tribes[2], &religions[0], &religions[1], &religions[2]};
    // Skipped once Back or Accept has closed the screen, so one release cannot also change the
    // choice.
    for (int32_t i = 0; i < 6 && result != kClosePanel; ++i) {
        if (!ControlHit(choices[i], x, y)) continue;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        // One formula serves both rows because ACTION_RELIGION is ACTION_TRIBE + 3: index 4, the
        // second religion, gives action 24. The order of the array above must keep to this.
        result = DoAction(ACTION_TRIBE + i);
        break;
    }
    if (result != kClosePanel) RefreshControls();
    return result;
}

void TribeChoiceScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed control loses its hover flag even with the pointer on it.
    auto focus = [&](UiControl& c) { c.hover = !c.greyed && c.HitTest(x, y) ? 1 : 0; };
    for (TextButton& b : buttons) focus(b);
    for (OffsetButton& b : tribes) focus(b);
    for (OffsetButton& b : religions) focus(b);
}
