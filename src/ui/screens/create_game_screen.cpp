/*
 * Builds and runs the screen on which the host settles a network game. Create lays out the
 * controls for the kind of connection and fills them through RefreshControls. Clicks go from
 * OnLButtonUp to DoAction and keys go to OnKey; both write into the session's settings, except for
 * the revealed map, which the screen services keep. RefreshControls copies that state back into
 * the controls, so a control shows stored state and is not its source. Actions that lead to
 * another screen open its panel first and then return kClosePanel.
 */
#include "ui/screens/create_game_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

#include <cstdlib>

namespace {

constexpr int32_t kRadioArt = 289;
// Crossed art stands in for the plain art while a tribe or religion is not allowed;
// RefreshControls swaps them.
constexpr int32_t kTribeArt = 322, kTribeCrossedArt = 324;
constexpr int32_t kReligionArt = 325, kReligionCrossedArt = 327;
constexpr int32_t kIconOffset = 30;

}  // namespace

// Gives up with false at the first control that cannot be made. RefreshControls uses the scenario
// and Continue buttons without a null test, so both must exist before it is called near the end.
bool CreateGameScreen::Create()
{
    if (!UiPanel::Create(PANEL_CREATE_GAME, nullptr, "", 0, 0)) return false;
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    session.currentScreen = PANEL_CREATE_GAME;
    left = kWholeScreenRect.left;
    top = kWholeScreenRect.top;
    right = kWholeScreenRect.right;
    bottom = kWholeScreenRect.bottom;

    const int32_t kind = session.ConnectionKind();
    std::string titleText;
    // The name box is greyed here or, further down, for serial and modem links; RefreshControls
    // and OnKey then leave it alone.
    bool nameGreyed = services.LobbyLaunched();
    if (kind == ConnectionKindId::Internet) {
        if (!session.ListServerRunning()) session.StartListServer(false);
        const std::array<uint8_t, 4> address = session.OwnAddress();
        titleText = FormatAddressText(ToUnderlying(TextId::InternetCreateTitle), address.data());
    } else if (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) {
        // An all-zero address counts as not known yet. The list server is then started, unless it
        // is already running, and the address asked for again before the title is built.
        std::array<uint8_t, 4> address = session.OwnAddress();
        if (address == std::array<uint8_t, 4>{} && !session.ListServerRunning()) {
            session.StartListServer(true);
            address = session.OwnAddress();
        }
        titleText = FormatAddressText(ToUnderlying(TextId::DirectCreateTitle), address.data());
    } else if (IsSerialOrModem(kind)) {
        titleText = services.Text(kind == ConnectionKindId::Serial ? ToUnderlying(TextId::SerialCreateTitle) : ToUnderlying(TextId::ModemCreateTitle));
        nameGreyed = true;
    }

    auto size = [](int32_t frame) { return ArtFrameSize(kButtonArt, frame); };
    const FrameSize f8 = size(8), f9 = size(9), f11 = size(11), f12 = size(12), f17 = size(17);
    const WindowFrame window = MeasureWindowFrame();
    const int32_t x0 = window.CentredLeft(), width = window.part[0].width + window.part[1].width;
    const int32_t wr = ArtFrameSize(kRadioArt, 0).width;
    const int32_t s = ArtFrameSize(kTribeArt, 2).height;
    // The name box ends at 113 + f12.height, so t lies 8 pixels below it; the rest of the left
    // column is placed from t.
    const int32_t t = 121 + f12.height;

    // The rectangle comes by value so that a brace list can be passed and still have an address to
    // hand to Create.
    auto label = [&](size_t i, UiRect rect, const std::string& text, uint32_t flags) {
        return labels[i].Create(&rect, text.c_str(), this, flags);
    };
    if (!label(0, {130, 60, 510, 90}, titleText, 20)) return false;
    labels[0].font = 3;
    if (!label(1, {85, 92, 85 + f12.width, 112}, services.Text(ToUnderlying(TextId::CreateGameSecondLine)), 4)) return false;
    if (!label(2, {85, t + 28, 85 + f12.width, t + 48}, "", 4)) return false;
    labels[2].hidden = 1;
    labels[2].greyed = 1;

    // The box uses three frames in a row: 12 gives 12, 13 and 14, and 9 gives 9, 10 and 11.
    auto edit = [&](size_t i, UiRect rect, int32_t firstFrame, int32_t maxLength) {
        if (!edits[i].Create(rect, "", this, 1)) return false;
        edits[i].artId = kButtonArt;
        edits[i].SetFrames(firstFrame, firstFrame + 1, firstFrame + 2);
        edits[i].maxLength = maxLength;
        return true;
    };
    if (!edit(0, {85, 113, 85 + f12.width, 113 + f12.height}, 12, 20)) return false;
    edits[0].greyed = nameGreyed ? 1 : 0;
    if (!edit(1, {85, t + 28, 85 + f12.width, t + 28 + f12.height}, 12, 20)) return false;
    // Hidden keeps this box out of Draw, and greyed keeps OnMouseMove from giving it the hover.
    edits[1].hidden = 1;
    edits[1].greyed = 1;
    if (!label(3, {90, t, 235, t + 20}, services.Text(ToUnderlying(TextId::MaxPlayersCaption)), 1)) return false;
    if (!edit(2, {240, t - 3, 240 + f9.width, t + 20}, 9, 2)) return false;
    edits[2].digitKeys = 1;

    // Only these two kinds get a server button. For the others the slot stays null, which is why
    // Draw and OnMouseMove test each button pointer.
    if (kind == ConnectionKindId::Internet || kind == ConnectionKindId::Serial) {
        buttons[ACTION_SERVER] = std::make_unique<TextButton>();
        // The second box ends at t + 28 + f12.height, so the button starts 28 pixels below it.
        const int32_t top0 = t + 56 + f12.height;
        if (!CreateArtTextButton(*buttons[ACTION_SERVER], this, {85, top0, 85 + f12.width, top0 + f11.height},
                                 kind == ConnectionKindId::Serial ? ToUnderlying(TextId::SerialServer) : ToUnderlying(TextId::NoListServer), 11, 4))
            return false;
    }
    if (!preview.Create({370, 90, 370 + f17.width, 90 + f17.height}, this)) return false;
    buttons[ACTION_SCENARIO] = std::make_unique<TextButton>();
    if (!CreateArtTextButton(*buttons[ACTION_SCENARIO], this,
                             {320, 95 + f17.height, 320 + f11.width, 95 + f17.height + f11.height}, ToUnderlying(TextId::NoScenario),
                             11, 4))
        return false;

    if (!label(7, {x0 + 90, 180, x0 + 190, 200}, services.Text(ToUnderlying(TextId::RevealMapHeading)), 17)) return false;
    // The index is also the click action, as OnLButtonUp adds it to ACTION_OPTION: 0 to 2 choose
    // the effects level, 3 and 4 turn the revealed map on and off. A radio moved to another index
    // does something else.
    auto radio = [&](size_t i, UiRect rect, int32_t text) {
        if (!options[i].Create(rect, services.Text(text).c_str(), this, 4)) return false;
        options[i].artId = kRadioArt;
        return true;
    };
    if (!radio(3, {x0 + 70, 205, x0 + 120 + wr, 225}, ToUnderlying(TextId::Yes))) return false;
    if (!radio(4, {x0 + 120 + wr, 205, x0 + 170 + 2 * wr, 225}, ToUnderlying(TextId::No))) return false;
    const int32_t sTop = 100 + f17.height + f11.height;
    if (!label(6, {x0 + 30, sTop, x0 + 165, sTop + 20}, services.Text(ToUnderlying(TextId::EffectsLevel)), 17)) return false;
    int32_t optionLeft = x0 + 165;
    for (size_t i = 0; i < 3; ++i) {
        // The last choice is 20 pixels wider. With wr = 20 the widths are 80, 80 and 100, and the
        // left edges x0 + 165, x0 + 245 and x0 + 325.
        const int32_t w = (i == 2 ? 80 : 60) + wr;
        // The texts are found by counting up from FirstEffectsLevel, so the three ids must stay
        // consecutive.
        if (!radio(i, {optionLeft, sTop, optionLeft + w, sTop + 20}, ToUnderlying(TextId::FirstEffectsLevel) + int32_t(i))) return false;
        optionLeft += w;
    }

    if (!label(4, {x0, 300, 320, 315}, services.Text(ToUnderlying(TextId::AllowedTribesCaption)), 4)) return false;
    if (!label(5, {320, 300, kScreenWidth - x0, 315}, services.Text(ToUnderlying(TextId::AllowedReligionsCaption)), 4)) return false;
    for (size_t i = 0; i < 6; ++i) {
        // Icons 0 to 2 are tribes and 3 to 5 religions, the same order as settings.allowed.
        const bool tribe = i < 3;
        const int32_t n = int32_t(i % 3);
        // Religions stand three pixels closer than their width: with s = 60 they start at 320, 377
        // and 434, so neighbouring rectangles overlap by three pixels.
        const int32_t l = tribe ? x0 + 40 + n * s : 320 + n * (s - 3);
        OffsetButton& icon = icons[i];
        if (!icon.CreatePlain({l, 320, l + s, 320 + s}, this, 4)) return false;
        icon.artId = tribe ? kTribeArt : kReligionArt;
        icon.SetFrames(n, n, n + 2);
        icon.xOffset = kIconOffset;
        icon.yOffset = kIconOffset;
    }

    const std::vector<int32_t> lefts = ButtonRowLefts(x0, width, 3, f8.width);
    for (size_t i = 0; i < 3; ++i) {
        // Back, Continue and Leave are actions 2, 3 and 4, so i runs through them from left to
        // right and kTexts must keep that order.
        const int32_t number = ACTION_BACK + int32_t(i);
        static constexpr TextId kTexts[3] = {TextId::Close, TextId::Continue, TextId::Cancel};
        buttons[size_t(number)] = std::make_unique<TextButton>();
        if (!CreateArtTextButton(*buttons[size_t(number)], this,
                                 {lefts[i], 410 - f8.height, lefts[i] + f8.width, 410}, ToUnderlying(kTexts[i]), 8, 4))
            return false;
    }
    buttons[ACTION_CONTINUE]->greyed = 1;

    if (!services.LogoLoaded()) services.LoadLogo(-1);
    RefreshControls();
    // This has to follow RefreshControls, which copies the scenario of the settings into
    // scenarioFile.
    if (!scenarioFile.empty()) preview.LoadFromFile(NetScenarioPath(scenarioFile).c_str(), true);
    return true;
}

// Besides showing the settings it corrects them: the player maximum is stored back after clamping,
// and scenarioFile follows the chosen scenario. Draw calls it each time, so a repeated call must
// change nothing further.
void CreateGameScreen::RefreshControls()
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& settings = session.Settings();
    const int32_t kind = session.ConnectionKind();
    if (!edits[0].greyed && !settings.gameName.empty()) edits[0].SetText(settings.gameName.c_str());
    if (!edits[2].greyed) {
        if (IsSerialOrModem(kind)) settings.maxPlayers = 2;
        // A stored maximum is brought inside its bounds wherever it is read.
        settings.maxPlayers = ClampMaxPlayers(settings.maxPlayers, settings.count);
        edits[2].SetText(std::to_string(unsigned(settings.maxPlayers)).c_str());
    }
    if (!settings.scenario.empty()) {
        scenarioFile = settings.scenario;
        const std::string name = NetScenarioDisplayName(scenarioFile);
        buttons[ACTION_SCENARIO]->SetText(name.c_str());
    } else {
        buttons[ACTION_SCENARIO]->SetText(GetScreenServices().Text(ToUnderlying(TextId::NoScenario)).c_str());
    }
    std::string server;
    const bool hasServer = session.CurrentServer(server);
    if (kind == ConnectionKindId::Internet && buttons[ACTION_SERVER])
        buttons[ACTION_SERVER]->SetText(hasServer ? server.c_str() : GetScreenServices().Text(ToUnderlying(TextId::NoListServer)).c_str());
    // Continue needs a scenario in every case; an Internet game also needs a name and a current
    // list server.
    bool ready = !settings.scenario.empty();
    if (kind == ConnectionKindId::Internet) ready = ready && !settings.gameName.empty() && hasServer;
    buttons[ACTION_CONTINUE]->greyed = ready ? 0 : 1;
    // The level counts from 1 and the radios from 0: level 2 ticks options[1], and level 0 ticks
    // none.
    for (size_t i = 0; i < 3; ++i) options[i].SetTicked(settings.effectsLevel == i + 1);
    const bool reveal = GetScreenServices().RevealMapFlag();
    // Both radios come from one flag, so exactly one of them is ticked.
    options[3].SetTicked(reveal);
    options[4].SetTicked(!reveal);
    for (size_t i = 0; i < 6; ++i) {
        const bool allowed = settings.allowed[i] != 0;
        icons[i].SetPressed(allowed);
        if (i < 3) icons[i].artId = allowed ? kTribeArt : kTribeCrossedArt;
        else icons[i].artId = allowed ? kReligionArt : kReligionCrossedArt;
    }
}

// The tribe, religion, effects and reveal cases break so as to reach RefreshControls at the end;
// the navigation cases return directly. kNotHandled keeps the screen open.
int32_t CreateGameScreen::DoAction(int32_t action)
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& settings = session.Settings();
    ScreenServices& services = GetScreenServices();
    PanelManager* panels = PanelManager::Get();
    auto open = [&](int16_t type) {
        if (panels) panels->OpenPanel(type);
    };
    switch (action) {
    case ACTION_SCENARIO: open(PANEL_NET_SCENARIO); return kClosePanel;
    case ACTION_SERVER:
        // A serial link's server button has no screen to lead to.
        if (session.ConnectionKind() == ConnectionKindId::Internet) open(PANEL_SERVER_BROWSER);
        return kClosePanel;
    case ACTION_BACK:
        // When this holds, Back does the same as Leave: the dialog opens and this screen stays.
        if (services.LobbyLaunched()) {
            OpenLeaveNetworkDialog();
            return kNotHandled;
        }
        session.SetHosting(true);
        open(NetworkWayBack());
        services.ClearRevealMap();
        return kClosePanel;
    case ACTION_CONTINUE: {
        settings.maxPlayers = ClampMaxPlayers(settings.maxPlayers, settings.count);
        // All slots are closed first, so that a maximum lowered since an earlier pass leaves no
        // old slot open. With maxPlayers = 3, slots 0 to 2 become 1 and the rest stay 0.
        settings.slotOpen.fill(0);
        for (size_t i = 0; i < settings.maxPlayers && i < settings.slotOpen.size(); ++i) settings.slotOpen[i] = 1;
        session.SendLobbyStageStart();
        open(PANEL_CONNECT);
        return kClosePanel;
    }
    case ACTION_LEAVE: OpenLeaveNetworkDialog(); return kNotHandled;
    case ACTION_ICON + 0:
    case ACTION_ICON + 1:
    case ACTION_ICON + 2: {
        const size_t i = size_t(action - ACTION_ICON);
        // The last allowed tribe stays allowed.
        const bool otherAllowed = settings.allowed[(i + 1) % 3] || settings.allowed[(i + 2) % 3];
        // With flags 1, 0, 0 a click on the first tribe changes nothing, as neither other flag is
        // set; with 1, 1, 0 it clears the first. Allowing a tribe needs no such test.
        if (!settings.allowed[i]) settings.allowed[i] = 1;
        else if (otherAllowed) settings.allowed[i] = 0;
        break;
    }
    case ACTION_ICON + 3:
    case ACTION_ICON + 4:
    case ACTION_ICON + 5: {
        // Religions toggle freely: unlike the tribes, all three may be off.
        uint8_t& flag = settings.allowed[size_t(action - ACTION_ICON)];
        flag = flag ? 0 : 1;
        break;
    }
    case ACTION_OPTION + 0:
    case ACTION_OPTION + 1:
    case ACTION_OPTION + 2: settings.effectsLevel = uint8_t(action - ACTION_OPTION + 1); break;
    case ACTION_OPTION + 3: services.SetRevealMapFlag(true); break;
    case ACTION_OPTION + 4: services.SetRevealMapFlag(false); break;
    default: break;
    }
    RefreshControls();
    return kNotHandled;
}

void CreateGameScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    DrawScreenBackdrop(surface);
    for (TextLabel& l : labels) l.Draw(surface, kNoPointer, kNoPointer, 0);
    for (RadioButton& o : options) o.Draw(surface, kNoPointer, kNoPointer, 0);
    for (EditBox& e : edits)
        if (!e.hidden) e.Draw(surface, kNoPointer, kNoPointer, 0);
    for (auto& b : buttons)
        if (b) b->Draw(surface, kNoPointer, kNoPointer, 0);
    for (OffsetButton& icon : icons) icon.Draw(surface, kNoPointer, kNoPointer, 0);
    preview.Draw(surface, kNoPointer, kNoPointer, 0);
    // Session state that changes without a click here, such as the current server, reaches the
    // controls now and shows at the next draw.
    RefreshControls();
}

int32_t CreateGameScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    ScreenServices& services = GetScreenServices();
    int32_t result = kNotHandled;
    bool acted = false;
    // Within a group the first control hit wins, as acted blocks the rest; it is cleared before
    // the next group. The action is the plain index for buttons, and the index plus a base for
    // icons and options.
    auto act = [&](UiControl* control, int32_t action) {
        if (acted || !ControlHit(control, x, y)) return;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        result = DoAction(action);
        acted = true;
    };
    for (size_t i = 0; i < buttons.size(); ++i) act(buttons[i].get(), int32_t(i));
    acted = false;
    for (size_t i = 0; i < icons.size(); ++i) act(&icons[i], ACTION_ICON + int32_t(i));
    acted = false;
    for (size_t i = 0; i < options.size(); ++i) act(&options[i], ACTION_OPTION + int32_t(i));
    if (result != kClosePanel) RefreshControls();
    return result;
}

int32_t CreateGameScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    // Brings the hover up to date first, since OnKey sends typing to the box that has it.
    OnMouseMove(x, y);
    for (EditBox& e : edits)
        if (!e.greyed && !e.hidden && e.HitTest(x, y)) e.SetCaretFromPoint(x, y);
    return kNotHandled;
}

void CreateGameScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed control never gets the hover and so gets no keys either. The null test is for the
    // server button.
    auto focus = [&](UiControl* c) {
        if (c) c->hover = !c->greyed && c->HitTest(x, y) ? 1 : 0;
    };
    for (EditBox& e : edits) focus(&e);
    for (RadioButton& o : options) focus(&o);
    for (auto& b : buttons) focus(b.get());
    for (OffsetButton& icon : icons) focus(&icon);
}

int32_t CreateGameScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& settings = session.Settings();
    EditBox& name = edits[0];
    if (name.hover && !name.greyed && name.OnKey(key)) {
        // Stored at each accepted key; otherwise the next RefreshControls would write the old name
        // over the typing.
        settings.gameName = name.GetText();
        return kNotHandled;
    }
    EditBox& count = edits[2];
    if (count.hover && !count.greyed) {
        // Emptied before each key, so a digit replaces the number instead of extending it: 4
        // followed by 6 gives 6, not 46.
        count.SetText("");
        if (count.OnKey(key)) {
            // A key that leaves the box empty keeps the stored maximum, which a later refresh
            // shows again.
            if (count.Length() > 0) {
                if (IsSerialOrModem(session.ConnectionKind())) {
                    settings.maxPlayers = 2;
                    settings.count = 2;
                } else {
                    settings.maxPlayers = ClampMaxPlayers(std::strtol(count.Text(), nullptr, 10), settings.count);
                }
            }
            return kNotHandled;
        }
    }
    // Reached when neither box took the key; it also puts back a number cleared above.
    RefreshControls();
    return kNotHandled;
}
