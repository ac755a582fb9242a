/*
 * Lists the multiplayer maps on disk and writes the host's choice into the network session. Create
 * builds the controls and calls FillList; a click on a row or a key taken by the list leads to
 * OnSelectionChanged, which updates the info lines, the preview and the OK button but leaves the
 * session alone. ApplySelection does the storing, run by OK or Enter before the create-game screen
 * opens; Back and Esc open that screen without it. OnMouseMove keeps the hover flags, and OnKey
 * uses the list's flag to decide whether the list hears a key.
 */
#include "ui/screens/net_scenario_screen.h"

#include "core/text_id.h"
#include "files/file_check.h"
#include "net/connection_kind_id.h"
#include "platform/data_path.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

#include <cstdlib>
#include <strings.h>

namespace {

constexpr int32_t kEnter = 13, kEsc = 27;

void OpenCreateGame()
{
    if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(PANEL_CREATE_GAME);
}

}  // namespace

uint8_t PlayerCountFromName(const std::string& fileName)
{
    // The offset skips the five letters of "mplay", and the length test keeps it inside the
    // string. strtol stops at the first non-digit: mplay3ab.scn yields 3, mplay12.scn yields 12
    // and mplay.scn yields 0, and the last two fall back to 4.
    const long n = fileName.size() > 5 ? std::strtol(fileName.c_str() + 5, nullptr, 10) : 0;
    return n >= 2 && n <= 4 ? uint8_t(n) : uint8_t(4);
}

bool NetScenarioScreen::Create()
{
    if (!UiPanel::Create(PANEL_NET_SCENARIO, &kWholeScreenRect, "", 0, 0)) return false;
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    const int32_t kind = session.ConnectionKind();
    const std::array<uint8_t, 4> address = session.OwnAddress();
    std::string titleText;
    if (kind == ConnectionKindId::Internet) titleText = FormatAddressText(ToUnderlying(TextId::InternetScenarioTitle), address.data());
    else if (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) titleText = FormatAddressText(ToUnderlying(TextId::DirectScenarioTitle), address.data());
    else if (kind == ConnectionKindId::Serial) titleText = services.Text(ToUnderlying(TextId::SerialScenarioTitle));
    else if (kind == ConnectionKindId::Modem) titleText = services.Text(ToUnderlying(TextId::ModemScenarioTitle));

    const FrameSize f5 = ArtFrameSize(kButtonArt, 5), f11 = ArtFrameSize(kButtonArt, 11),
                    f17 = ArtFrameSize(kButtonArt, 17);
    UiRect titleRect{130, 60, 510, 90};
    if (!title.Create(&titleRect, titleText.c_str(), this, 20)) return false;
    title.font = 3;
    if (!list.Create({85, 100, 85 + f5.width, 100 + f5.height}, this)) return false;
    list.artId = kButtonArt;
    list.SetFrames(5, 6, 7);
    if (!preview.Create({375, 100, 375 + f17.width, 100 + f17.height}, this)) return false;
    // The right column is stacked from here by the height of frame 11. If frame 17 were 100 high
    // and frame 11 were 20, the info lines would start at 205 and 225, OK at 255 and Back at 285.
    const int32_t p = 105 + f17.height;
    auto button = [&](TextButton& b, int32_t top, int32_t text) {
        return CreateArtTextButton(b, this, {330, top, 330 + f11.width, top + f11.height}, text, 11, 4);
    };
    if (!button(line1, p, -1) || !button(line2, p + f11.height, -1)) return false;
    line1.SetText("");
    line2.SetText("");
    // These two buttons serve as text lines: they stay greyed, and no handler tests them for a
    // click.
    line1.greyed = line2.greyed = 1;
    if (!button(ok, p + 2 * f11.height + 10, 442)) return false;
    ok.greyed = 1;
    if (!button(back, p + 3 * f11.height + 20, 385)) return false;
    FillList();
    if (!scroll.Create(list, this)) return false;
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    return true;
}

void NetScenarioScreen::FillList()
{
    list.Clear();
    const int32_t kind = GetNetScreenSession().ConnectionKind();
    const std::string folderPath = GetScreenServices().ProgramFolder() + "Scenario";
    // A folder that cannot be resolved becomes an empty path; the list then stays empty and the
    // screen still opens.
    const std::filesystem::path folder = platform::ResolvePath(".", folderPath).value_or(std::filesystem::path());
    if (folder.empty()) return;
    // The folder's entries come in case-insensitive name order.
    for (const platform::FolderEntry& entry : platform::ListFolder(folder, "mplay*.scn")) {
        const std::string& name = entry.name;
        if (entry.isFolder) continue;
        // Only the lower-case extension counts.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".scn") != 0) continue;
        if (!CheckFileUsable(folder / name, false)) continue;
        std::string text = NetScenarioDisplayName(name);
        // A serial or modem game counts as two players, whatever number the file name holds.
        const uint8_t players = IsSerialOrModem(kind) ? 2 : PlayerCountFromName(name);
        if (IsSmallScenario(name)) text += " (Small)";
        // The row keeps the real file name beside its text, since the text is a display name cut
        // to kTextLength and does not lead back to the file.
        list.AddItem(std::make_unique<ScenarioListRow>(text.substr(0, ListBoxItem::kTextLength).c_str(),
                                                       uint32_t(entry.size), players, name));
    }
}

void NetScenarioScreen::OnSelectionChanged()
{
    auto* row = dynamic_cast<ScenarioListRow*>(list.GetSelectedItem());
    if (!row) return;
    ScreenServices& services = GetScreenServices();
    // A row showing the empty-slot text, in any letter case, keeps OK greyed.
    ok.greyed = strcasecmp(row->Text(), services.Text(ToUnderlying(TextId::EmptySlot)).c_str()) == 0 ? 1 : 0;
    if (!row->fileName.empty()) {
        line1.SetText(services.Text(ToUnderlying(TextId::ScenarioInfoFirstLine)).c_str());
        // The count is set in the row itself, not just in the line shown, because ApplySelection
        // later copies it into the settings.
        if (IsSerialOrModem(GetNetScreenSession().ConnectionKind())) row->playerCount = 2;
        line2.SetText(FormatTextChecked(ToUnderlying(TextId::ScenarioInfoPlayers), {row->playerCount}).c_str());
    }
    preview.LoadFromFile(NetScenarioPath(row->fileName).c_str(), true);
}

bool NetScenarioScreen::ApplySelection()
{
    auto* row = dynamic_cast<ScenarioListRow*>(list.GetSelectedItem());
    if (!row || row->fileName.empty()) return false;
    NetScreenSession& session = GetNetScreenSession();
    NetGameSettings& settings = session.Settings();
    // Needs the bare file name: PackMapCode reads fixed character places, so a folder in front
    // would change the code.
    session.SetMapCode(PackMapCode(row->fileName));
    settings.scenario = row->fileName;
    settings.count = row->playerCount;
    settings.maxPlayers = row->playerCount;
    settings.scenarioSize = row->fileSize;
    return true;
}

void NetScenarioScreen::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    if (services.GameRunning()) {
        const WindowFrame window = MeasureWindowFrame();
        DrawWindowFrame(surface, window, window.CentredLeft(), window.CentredTop(), CornerPlace::RightOfThird);
    } else {
        DrawScreenBackdrop(surface);
    }
    preview.Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton* b : {&ok, &line1, &line2, &back}) b->Draw(surface, kNoPointer, kNoPointer, 0);
    list.Draw(surface, kNoPointer, kNoPointer, 0);
    scroll.Draw(surface, x, y);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t NetScenarioScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    // ApplySelection runs inside the test, so OK without a usable row does not close the screen,
    // and the click goes on to the checks after it.
    if ((ControlHit(&ok, x, y) && ApplySelection()) || back.HitTest(x, y)) {
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        OpenCreateGame();
        return kClosePanel;
    }
    const ScrolledList::Hit hit = scroll.Release(x, y);
    if (hit == ScrolledList::Hit::UpArrow || hit == ScrolledList::Hit::DownArrow)
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    return kNotHandled;
}

int32_t NetScenarioScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    if (scroll.Press(x, y) == ScrolledList::Hit::Row) OnSelectionChanged();
    return kNotHandled;
}

int32_t NetScenarioScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // The list comes first, but only while its hover flag is set; a key it takes never gets to the
    // Enter and Esc steps below.
    if (list.hover && !list.greyed && list.OnKey(key)) {
        OnSelectionChanged();
        return kNotHandled;
    }
    if (key == kEnter) {
        if (!ApplySelection()) return kNotHandled;
        OpenCreateGame();
        return kClosePanel;
    }
    if (key == kEsc) {
        OpenCreateGame();
        return kClosePanel;
    }
    return kNotHandled;
}

void NetScenarioScreen::OnMouseMove(int32_t x, int32_t y)
{
    if (!ok.greyed) ok.hover = ok.HitTest(x, y) ? 1 : 0;
    back.hover = back.HitTest(x, y) ? 1 : 0;
    list.hover = list.HitTest(x, y) ? 1 : 0;
    scroll.up.hover = scroll.up.HitTest(x, y) ? 1 : 0;
    scroll.down.hover = scroll.down.HitTest(x, y) ? 1 : 0;
    // The scroll bar counts as part of the list, so the list's keys keep working while the pointer
    // is over the bar.
    if (!list.hover) list.hover = scroll.bar.HitTest(x, y) ? 1 : 0;
}
