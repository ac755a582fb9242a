/*
 * Turns the sections of an INI file into a flat list of lines and rolls them upward through a
 * fixed band. Create reads the list once and notes the time; each Draw converts the time since the
 * previous one into whole scroll steps, then draws the lines that touch the band. Movement
 * therefore depends on elapsed time, not on how often Draw runs. The list does not come round
 * again after its last line.
 */
#include "ui/screens/credits_screen.h"

#include "core/text_id.h"
#include "platform/data_path.h"
#include "platform/ini_file.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/text_drawing.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kMetricsArt = 331;
constexpr uint32_t kLineFlags = 0x1c;
constexpr uint32_t kStepMs = 128;
// Two pixels per 128 ms make about 15.6 pixels a second.
constexpr int32_t kStepPixels = 2;

// Milliseconds not yet turned into scroll steps, shared by every credits
// screen of the run (window thread only).
uint32_t g_scrollRemainder = 0;

// Gives null when the label cannot be made; Create tests both titles together afterwards.
std::unique_ptr<TextLabel> MakeTitle(UiPanel* parent, UiRect rect, const std::string& text)
{
    auto label = std::make_unique<TextLabel>();
    if (!label->Create(&rect, text.c_str(), parent, TextAlignCentre)) return nullptr;
    label->font = 3;
    return label;
}

}  // namespace

std::vector<std::string> CreditsScreen::ReadCreditLines(const std::filesystem::path& file)
{
    platform::IniFile ini;
    if (!ini.Load(file)) return {};
    return CreditLines(ini);
}

// A section with the values A, B, an empty one and C yields its name, an empty line, A, B and two
// empty lines; C is dropped.
std::vector<std::string> CreditsScreen::CreditLines(const platform::IniFile& ini)
{
    std::vector<std::string> out;
    // False means the list is full, and callers then return what they have. The section limits
    // alone allow 20 * (1 + 1 + 20 + 2) = 480 lines, so this cap matters only if they are raised.
    auto add = [&out](const std::string& line) {
        if (out.size() >= kMaxLines) return false;
        out.push_back(line);
        return true;
    };
    std::vector<std::string> sections = ini.SectionNames();
    if (sections.size() > kMaxSections) sections.resize(kMaxSections);
    for (const std::string& section : sections) {
        if (!add(section) || !add("")) return out;
        std::vector<std::string> values = ini.SectionValues(section);
        if (values.size() > kMaxSectionLines) values.resize(kMaxSectionLines);
        for (const std::string& value : values) {
            // An empty value ends the section's credits.
            if (value.empty()) break;
            if (!add(value)) return out;
        }
        if (!add("") || !add("")) return out;
    }
    return out;
}

void CreditsScreen::ResetScrollRemainder()
{
    g_scrollRemainder = 0;
}

bool CreditsScreen::Create()
{
    SetModal(1);
    if (!UiPanel::Create(PANEL_CREDITS, nullptr, nullptr, 0, 0)) return false;
    style |= kStyleKeepFront;
    const WindowFrame window = MeasureWindowFrame();
    const int32_t width = window.Width(), height = window.Height();
    left = window.CentredLeft();
    top = window.CentredTop();
    right = left + width;
    bottom = top + height;
    ScreenServices& services = GetScreenServices();
    firstTitle = MakeTitle(this, {20, 30, width - 20, 60}, services.Text(ToUnderlying(TextId::CreditsFirstTitle)));
    secondTitle = MakeTitle(this, {20, 60, width - 20, 90}, services.Text(ToUnderlying(TextId::CreditsSecondTitle)));
    if (!firstTitle || !secondTitle) return false;

    const std::string gamePath = services.ProgramFolder() + "credits.ini";
    lines = ReadCreditLines(platform::ResolvePathForRead(".", gamePath));

    const FrameSize face = ArtFrameSize(kButtonArt, kDialogButtonFrame);
    const int32_t x = (width - face.width) / 2;
    ok = std::make_unique<TextButton>();
    // OK ends one button height plus 15 pixels above the window's bottom: with height 400 and a
    // face of 30 it spans 325 to 355.
    const UiRect okRect{x, height - 2 * face.height - 15, x + face.width, height - face.height - 15};
    if (!CreateArtTextButton(*ok, this, okRect, ToUnderlying(TextId::Ok), kDialogButtonFrame)) return false;
    // Starts the clock here, so that time before the screen opened does not scroll the lines.
    lastStep = services.NowMs();
    return true;
}

void CreditsScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    DrawWindowFrame(surface, MeasureWindowFrame(), left, top, CornerPlace::BelowSecond);
    const uint32_t now = GetScreenServices().NowMs();
    // The unsigned difference stays right when the millisecond counter wraps. After 300 ms the
    // loop takes two steps, 4 pixels, and keeps 44 ms for the next draw.
    g_scrollRemainder += now - lastStep;
    lastStep = now;
    while (g_scrollRemainder >= kStepMs) {
        scrollOffset += kStepPixels;
        g_scrollRemainder -= kStepMs;
    }
    const int32_t lineHeight = ArtFrameSize(kMetricsArt, 0).height + 3;
    const UiRect band{0, kBandTop, kScreenWidth, kBandBottom};
    for (size_t i = 0; i < lines.size(); ++i) {
        // At the starting offset of -230 the first line stands at 130 + 230 = 360, just under the
        // band's end at 350. These are fixed screen positions, independent of the window's left
        // and top.
        const int32_t y = int32_t(i) * lineHeight + kBandTop - scrollOffset;
        if (y + kLineBox < kBandTop) continue;
        // Later lines lie lower still, so none of them can be in the band. Lines partly inside are
        // drawn with the band passed along as the clip.
        if (y > kBandBottom) break;
        if (lines[i].empty()) continue;
        DrawText(surface, lines[i].c_str(), UiRect{kLineLeft, y, kLineRight, y + kLineBox}, 2, kLineFlags, &band);
    }
    for (UiControl* control : {static_cast<UiControl*>(firstTitle.get()), static_cast<UiControl*>(secondTitle.get()),
                               static_cast<UiControl*>(ok.get())})
        if (control) control->Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t CreditsScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside || !ok) return kNotHandled;
    GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    return ok->HitTest(x, y) ? kClosePanel : kNotHandled;
}
