/*
 * Gives the side bar's pages their shared frame: background, tab icons, tab rectangle and a list
 * of owned controls. SetPosition works out the page and tab rectangles that HitTab and the drawing
 * code read, then has the controls follow. Redraw marks run from the page down to its controls,
 * and a completed draw clears them again. The free functions at the end build button icons and
 * bounded texts for the pages.
 */
#include "ui/side_bar/side_bar_page.h"

#include "core/game_random.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/tribe.h"

#include <cstdio>

namespace {

// Where the tab icons sit: x from the page's left edge, and y below its top.
constexpr int32_t kTabIconX[4] = {19, 60, 100, 140};
constexpr int32_t kTabIconY = 282;
constexpr int32_t kTabWidth = 45;
constexpr int32_t kTabHeight = 40;
// The first page's panel type; the page index is the type minus 56.
constexpr int16_t kFirstPageType = 60;
constexpr int16_t kPageIndexOffset = 56;
// The page background's frame of the first page; all pages take its size.
constexpr int32_t kFirstPageFrame = 4;
// The side bar's rectangle, which clips the page background.
constexpr UiRect kSideBarClip{0, 0, 176, 480};
constexpr uint32_t kPageButtonFlags = 4;

// The ritual tab's icon by religion.
int32_t ReligionTabFrame(int32_t religion)
{
    switch (religion) {
    case ToUnderlying(ReligionId::Earth): return 5;
    case ToUnderlying(ReligionId::Death): return 7;
    case ToUnderlying(ReligionId::Sky): return 6;
    default: return 4;
    }
}

}  // namespace

SideBarPage::~SideBarPage() = default;

bool SideBarPage::Create(int16_t type, const UiRect* rect, const char* text)
{
    if (!UiPanel::Create(type, rect, text, kStyleNeverFront, 1)) return false;
    artId = uint16_t(kSideBarArt);
    // Type 60 gives index 4 and type 63 gives 7, so the index doubles as the page's background
    // frame in the side-bar art.
    pageIndex = int16_t(type - kPageIndexOffset);
    // Just the top-left corner of the rectangle counts; SetPosition takes the size from the art.
    if (rect) SetPosition(rect->left, rect->top);
    else SetPosition(5, 160);
    return true;
}

void SideBarPage::SetPosition(int32_t x, int32_t y)
{
    const FrameRect size = GetUiArt().GetFrameRect(kSideBarArt, kFirstPageFrame);
    left = x;
    top = y;
    right = x + size.width;
    bottom = y + size.height;
    // The tabs stand side by side along the page's bottom edge. With the page at x 5, type 62 gets
    // 5 + 45 * 2 = 95 to 140. tabTop needs the new bottom, so the page rectangle has to be set
    // first.
    tabLeft = x + kTabWidth * (panelType - kFirstPageType);
    tabTop = bottom - kTabHeight;
    tabRight = tabLeft + kTabWidth;
    tabBottom = tabTop + kTabHeight;
    // Controls draw from an origin of their own, so they must be updated after the page's new
    // corner is stored, or they would stay at the old place.
    for (const auto& control : controls_) control->UpdateParentOrigin();
}

bool SideBarPage::HitTab(int32_t x, int32_t y)
{
    if (x == -999 && y == -999) return true;
    // Both edges count: with the page at x 5, x 50 lies in the tabs of types 60 and 61 alike.
    return tabLeft <= x && x <= tabRight && tabTop <= y && y <= tabBottom;
}

bool SideBarPage::SetActive(bool flag)
{
    active = flag ? 1 : 0;
    SetNeedsRedraw(1);
    // Virtual, so a derived page updates its controls here; it already sees the new active flag.
    return Refresh();
}

bool SideBarPage::Refresh()
{
    return active != 0;
}

void SideBarPage::SetNeedsRedraw(uint8_t value)
{
    UiPanel::SetNeedsRedraw(value);
    for (const auto& control : controls_) control->needsRedraw = value;
}

void SideBarPage::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    // Returns before the flag is cleared, so the redraw stays pending until a forced draw.
    if (childFlag && !force) return;
    SideBarPageServices& services = GetPageServices();
    if (active && NeedsRedraw() && services.ControllerExists()) {
        UiArt& art = GetUiArt();
        art.DrawFrameClipped(surface, kSideBarArt, pageIndex, FrameColours::Own, left, top, &kSideBarClip);
        const int32_t y = top + kTabIconY;
        const bool quest = services.IsQuest();
        auto tab = [&](int tabIndex, int32_t ownFrame) {
            // The page's own tab uses the plain frame, the others the frame 8 higher. On page
            // index 5, tab 1 draws frame 1 and tab 0 draws frame 8.
            const bool own = pageIndex == kFirstPageFrame + tabIndex;
            art.DrawFrameClipped(surface, kTabIconArt, own ? ownFrame : ownFrame + 8, FrameColours::Own,
                                 left + kTabIconX[tabIndex], y, nullptr);
        };
        tab(0, 0);
        if (!quest && !services.BuildPageDisabled()) tab(1, 1);
        if (!quest && !services.ResearchPageDisabled()) tab(2, 2);
        const Tribe* tribe = LocalTribe();
        if (tribe && tribe->IsActive() && !services.RitualPageDisabled()) tab(3, ReligionTabFrame(tribe->religion));
    }
    // The base version clears the panel's flag alone; the controls keep theirs until they have
    // been drawn.
    UiPanel::SetNeedsRedraw(0);
}

void SideBarPage::DrawPageWithControls(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface,
                                       uint8_t force, uint8_t controlsOff)
{
    if ((childFlag && !force) || !active) return;
    // The qualified call bypasses virtual dispatch, so a derived Draw that calls this method does
    // not recurse.
    SideBarPage::Draw(x, y, buttonHeld, surface, force, controlsOff);
    if (controlsOff) return;
    // Only the buttons see the pointer, so that they can show the press.
    for (const auto& control : controls_) {
        if (control->kind == CONTROL_ICON) control->Draw(surface, x, y, buttonHeld);
        else control->Draw(surface, -1, -1, 0);
    }
    SetNeedsRedraw(0);
}

TextLabel* SideBarPage::AddLabel(const UiRect& rect, uint32_t flags)
{
    auto label = std::make_unique<TextLabel>();
    UiRect place = rect;
    if (!label->Create(&place, GetText(ToUnderlying(TextId::Placeholder)), this, flags)) return nullptr;
    // Adopted once creation has succeeded; a failed label is freed on return. The caller's pointer
    // is valid as long as the page, which owns the label.
    return Adopt(std::move(label));
}

IconButton* SideBarPage::AddButton(const UiRect& rect, bool greyedToo)
{
    auto button = std::make_unique<IconButton>();
    if (!button->Create(CONTROL_ICON, rect, this, kPageButtonFlags)) return nullptr;
    // Picked once at creation, so the button keeps the same background from one draw to the next.
    const int32_t face = LocalRandom(3, 5);
    button->artId = kPageButtonArt;
    button->normalFrame = face;
    button->highlightFrame = face;
    if (greyedToo) button->greyedFrame = face + 2;
    return Adopt(std::move(button));
}

int32_t SideBarPage::ButtonStepX()
{
    return GetUiArt().GetFrameRect(kPageButtonArt, 3).width - 3;
}

int32_t SideBarPage::ButtonStepY()
{
    return GetUiArt().GetFrameRect(kPageButtonArt, 3).width - 4;
}

Gamestate* SideBarPage::Game()
{
    return GetGamestate();
}

Tribe* SideBarPage::LocalTribe()
{
    const Gamestate* state = GetGamestate();
    return state ? state->GetTribe(state->localPlayer) : nullptr;
}

PageRefreshLock::PageRefreshLock() : panels_(PanelManager::Get())
{
    // The destructor unlocks through the same stored pointer, which keeps lock and unlock paired
    // on one manager.
    if (panels_) panels_->Lock().lock();
}

PageRefreshLock::~PageRefreshLock()
{
    if (panels_) panels_->Lock().unlock();
}

bool SideBarPage::ModalOpen()
{
    return GetPageServices().ModalCount() != 0;
}

void SideBarPage::MarkIfChanged(uint8_t& stored, uint8_t value)
{
    // An unchanged value causes no redraw, so a refresh after every tick stays cheap.
    if (stored == value) return;
    stored = value;
    SetNeedsRedraw(1);
}

void SetPageIcon(IconButton& button, int32_t art, int32_t frame)
{
    // Frame 10 gives normal icon 11 and highlight 10; frame -1 gives normal 0 and highlight 1.
    button.iconSprite = art;
    button.iconFrame = frame + 1;
    button.iconHighlightFrame = frame >= 0 ? frame : frame + 2;
}

std::string FormatBounded(size_t bound, const char* format, ...)
{
    // One extra byte for the terminating zero that vsnprintf writes.
    std::string out(bound + 1, '\0');
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    // vsnprintf returns the full length the text would have had: 60 characters with a bound of 49
    // are cut to 49. An error gives an empty text.
    out.resize(written < 0 ? 0 : std::min(size_t(written), bound));
    return out;
}

std::string FormatTextWithNumber(const char* pattern, int64_t value, size_t bound)
{
    std::string out;
    bool used = false;
    // "%d of %d%%" with 7 becomes "7 of %d%": the second number conversion is copied as it stands.
    // A null pattern gives an empty text.
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (!used && p[0] == '%' && (p[1] == 'i' || p[1] == 'd' || p[1] == 'u')) {
            // %u keeps the low 32 bits, so -1 prints as 4294967295.
            out += std::to_string(p[1] == 'u' ? int64_t(uint32_t(value)) : value);
            used = true;
            ++p;
        } else {
            out += *p;
        }
    }
    if (out.size() > bound) out.resize(bound);
    return out;
}

int32_t PageRace(const Tribe* tribe)
{
    const int32_t race = tribe ? tribe->GetRace() : ToUnderlying(RaceId::Cromagnon);
    return race == RaceId::Neanderthal || race == RaceId::Saurian ? race : ToUnderlying(RaceId::Cromagnon);
}
