/*
 * Lets the player edit a working copy of the user options with sliders and toggles, and stores it
 * on OK. Create loads `working` from ScreenServices, builds the controls and has RefreshControls
 * set them from it. A click on a toggle or a settled slider changes `working` and then refreshes
 * the controls, so they show that copy and not the stored options. Apply compares the copy with
 * the options read afresh and stores the differences; Cancel skips it. The two volumes are the
 * exception: they are stored as soon as their slider settles.
 */
#include "ui/screens/options_screen.h"

#include "core/log.h"
#include "core/text_id.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"
#include "world/sound_id.h"

namespace {

using Option = ScreenServices::Option;
using UserOptions = ScreenServices::UserOptions;

constexpr int32_t kSlideArt = 290, kRadioArt = 289;
constexpr int32_t kFirstRowTop = 35, kRowHeight = 20, kRowGap = 11;
constexpr int32_t kButtonTop = 345;

// Rows count from 1: row 1 starts at 35, row 4 at 128 and row 10 at 314, so the last row ends at
// 334, just above the buttons at 345.
int32_t RowTop(int row)
{
    return kFirstRowTop + (row - 1) * (kRowHeight + kRowGap);
}

// What one toggle stands for: its row, text and the value it sets.
struct ToggleRule {
    // Position in `toggles`. The numbers have gaps (no 10 to 12, 15 or 18), so those entries stay
    // null and code that walks the array must allow for it.
    int32_t index;
    int row;
    TextId textId;
    int32_t value;
};
// The effects levels 1..3 are the run of texts from FirstEffectsLevel.
constexpr TextId EffectsLevelText(int32_t level)
{
    return TextId(ToUnderlying(TextId::FirstEffectsLevel) + level - 1);
}
// Within a row the order here is the order on screen from left to right, because Create walks the
// table and places each match after the one before. A new row needs a label in kToggleRowLabels
// and a case in RowValue.
constexpr ToggleRule kToggleRules[] = {
    {0, 4, TextId::ColourDepth8, 0},  {1, 4, TextId::ColourDepth16, 1},                          // colour depth
    {4, 5, EffectsLevelText(1), 1},   {5, 5, EffectsLevelText(2), 2},  {6, 5, EffectsLevelText(3), 3},  // effects level
    {7, 6, TextId::ToggleOn, 1},      {8, 6, TextId::ToggleOff, 0},    {9, 6, TextId::UnitIconsSpecial, 2},  // unit icon state
    {2, 7, TextId::ToggleOn, 1},      {3, 7, TextId::ToggleOff, 0},                              // pop-up state
    {13, 8, TextId::Yes, 1},          {14, 8, TextId::No, 0},                                    // show type 1
    {16, 9, TextId::Yes, 1},          {17, 9, TextId::No, 0},                                    // show type 2
    {19, 10, TextId::Yes, 1},         {20, 10, TextId::No, 0},                                   // show type 3
};
// The label of each toggle row 4..10.
constexpr TextId kToggleRowLabels[] = {TextId::ColourDepthLabel, TextId::EffectsLevel, TextId::UnitIconsLabel,
                                       TextId::PopupStateLabel, TextId::ShowEventsLabel, TextId::ShowHintsLabel,
                                       TextId::ShowSoundsLabel};

const ToggleRule* FindToggle(int32_t index)
{
    for (const ToggleRule& rule : kToggleRules)
        if (rule.index == index) return &rule;
    return nullptr;
}

// The working value of a toggle row.
int32_t* RowValue(UserOptions& o, int row)
{
    // The pointer leads into `o` itself, so SelectToggle can write through it and RefreshControls
    // read through it. showType[0] has no row and therefore no case.
    switch (row) {
    case 4: return &o.colorDepth;
    case 5: return &o.effectsLevel;
    case 6: return &o.unitIconState;
    case 7: return &o.popupState;
    case 8: return &o.showType[1];
    case 9: return &o.showType[2];
    case 10: return &o.showType[3];
    default: return nullptr;
    }
}

}  // namespace

// Returns false at the first part that cannot be made. The panel must exist before the controls
// name it as their parent, and RefreshControls comes last since it needs the sliders' ranges and
// the finished toggles.
bool OptionsScreen::Create()
{
    ScreenServices& services = GetScreenServices();
    const WindowFrame window = MeasureWindowFrame();
    const int32_t width = window.Width(), height = window.Height();
    const UiRect box{window.CentredLeft(), window.CentredTop(), window.CentredLeft() + width,
                     window.CentredTop() + height};
    if (!UiPanel::Create(PANEL_OPTIONS, &box, nullptr, 0, 0)) return false;
    SetModal(1);
    LoadWorkingValues();
    style |= kStyleKeepFront;

    const int32_t ws = ArtFrameSize(kSlideArt, 0).width, wr = ArtFrameSize(kRadioArt, 0).width;
    // Labels fill the array in the order they are made, at most 12 here: five for sliders and
    // seven for toggle rows. One more than kLabels makes Create fail rather than write past the
    // array.
    int labelSlot = 0;
    auto makeLabel = [&](UiRect rect, int32_t textId) {
        if (labelSlot >= kLabels) return false;
        auto label = std::make_unique<TextLabel>();
        if (!label->Create(&rect, services.Text(textId).c_str(), this, 0x11)) return false;
        labels[size_t(labelSlot++)] = std::move(label);
        return true;
    };
    auto makeSlider = [&](int32_t index, int32_t x, int row, int32_t maximum) {
        auto slider = std::make_unique<SlideBar>();
        if (!slider->Create(UiRect{x, RowTop(row), x + ws, RowTop(row) + kRowHeight}, this, 4)) return false;
        slider->artId = kSlideArt;
        slider->SetRange(0, maximum);
        sliders[size_t(index)] = std::move(slider);
        return true;
    };
    struct SliderRow {
        int row;
        int32_t label;
        int32_t index;
        int32_t maximum;
        int32_t secondLabel;
        int32_t secondIndex;
        int32_t secondMaximum;
    };
    // The maxima are spans, not option values; RefreshControls and OnSliderChanged apply the
    // offsets. Scroll speed 0..750 stands for 250..1000, scroll step 0..48 for 2..50, and game
    // speed 0..150 for 200 down to 50. A change here must be matched in both methods. A second
    // index of -1 marks a row with one slider.
    static constexpr SliderRow kSliderRows[] = {
        {1, 58, SLIDER_CD_VOLUME, 100, 59, SLIDER_GAME_VOLUME, 100},
        {2, 57, SLIDER_SCROLL_SPEED, 750, 456, SLIDER_SCROLL_STEP, 48},
        {3, 274, SLIDER_GAME_SPEED, 150, -1, -1, 0},
    };
    for (const SliderRow& r : kSliderRows) {
        const int32_t rowTop = RowTop(r.row), rowBottom = rowTop + kRowHeight;
        if (!makeLabel(UiRect{30, rowTop, 145, rowBottom}, r.label)) return false;
        if (!makeSlider(r.index, 155, r.row, r.maximum)) return false;
        if (r.secondIndex < 0) continue;
        const int32_t secondLeft = 155 + ws + 10;
        if (!makeLabel(UiRect{secondLeft, rowTop, secondLeft + 115, rowBottom}, r.secondLabel)) return false;
        if (!makeSlider(r.secondIndex, secondLeft + 125, r.row, r.secondMaximum)) return false;
    }
    // The colour depth row needs both art sets; without them its space stays empty.
    const bool depthRow = services.HasArtSet(8) && services.HasArtSet(16);
    for (int row = 4; row <= 10; ++row) {
        // Skipping the row leaves toggles[0] and toggles[1] null, which is why the code below and
        // RefreshControls test them.
        if (row == 4 && !depthRow) continue;
        const int32_t rowTop = RowTop(row), rowBottom = rowTop + kRowHeight;
        if (!makeLabel(UiRect{30, rowTop, 165, rowBottom}, ToUnderlying(kToggleRowLabels[row - 4]))) return false;
        int32_t x = 165;
        int inRow = 0;
        for (const ToggleRule& rule : kToggleRules) {
            if (rule.row != row) continue;
            // Toggles sit edge to edge from x = 165. With radio art 20 wide, row 5 puts them at
            // 165, 245 and 325, the first two 80 wide and the third 100.
            const int32_t toggleWidth = wr + ((inRow == 2 && (row == 5 || row == 6)) ? 80 : 60);
            auto toggle = std::make_unique<RadioButton>();
            if (!toggle->Create(UiRect{x, rowTop, x + toggleWidth, rowBottom}, services.Text(ToUnderlying(rule.textId)).c_str(),
                                this, 4))
                return false;
            toggle->artId = kRadioArt;
            toggles[size_t(rule.index)] = std::move(toggle);
            x += toggleWidth;
            ++inRow;
        }
    }

    const bool running = services.GameRunning();
    if (running && !services.SingleMachineSession()) {
        // A network game keeps the speed and effects its session agreed.
        sliders[SLIDER_GAME_SPEED]->greyed = 1;
        for (int32_t index : {4, 5, 6}) toggles[size_t(index)]->greyed = 1;
    }
    if (!running) {
        for (int32_t index : {0, 1})
            if (toggles[size_t(index)]) toggles[size_t(index)]->greyed = 1;
    }

    const FrameSize face = ArtFrameSize(kButtonArt, kDialogButtonFrame);
    // The width left by two buttons is split into three equal gaps: a window 500 wide with faces
    // of 100 gives gaps of 100 and buttons at 100 and 300.
    const int32_t gap = (width - 2 * face.width) / 3;
    // buttons[1] is not made here, so loops over the array must check for null.
    buttons[0] = std::make_unique<TextButton>();
    buttons[2] = std::make_unique<TextButton>();
    if (!CreateArtTextButton(*buttons[0], this, UiRect{gap, kButtonTop, gap + face.width, kButtonTop + face.height},
                             ToUnderlying(TextId::Ok), kDialogButtonFrame, 4))
        return false;
    const int32_t cancelLeft = gap + face.width + gap;
    if (!CreateArtTextButton(*buttons[2], this,
                             UiRect{cancelLeft, kButtonTop, cancelLeft + face.width, kButtonTop + face.height},
                             ToUnderlying(TextId::Cancel), kDialogButtonFrame, 4))
        return false;

    if (!running && !services.LogoLoaded()) services.LoadLogo(-1);
    RefreshControls();
    return true;
}

void OptionsScreen::LoadWorkingValues()
{
    UserOptions current;
    if (GetScreenServices().ReadOptions(current)) working = current;
}

// The options are read only to find out whether they are available: the values shown come from
// `working`. Without them the controls stay as they are and the result is false.
bool OptionsScreen::RefreshControls()
{
    ScreenServices& services = GetScreenServices();
    UserOptions current;
    if (!services.ReadOptions(current)) return false;
    auto setSlider = [&](int32_t index, int32_t value) {
        if (SlideBar* slider = sliders[size_t(index)].get()) slider->SetValue(value);
    };
    setSlider(SLIDER_CD_VOLUME, working.cdVolume);
    setSlider(SLIDER_GAME_VOLUME, working.gameVolume);
    // Game speed runs backwards: the option 200 puts the slider at 0 and 50 puts it at 150, so a
    // higher slider value means a lower normalSpeed.
    setSlider(SLIDER_GAME_SPEED, 200 - working.normalSpeed);
    setSlider(SLIDER_SCROLL_SPEED, working.scrollSpeed - 250);
    setSlider(SLIDER_SCROLL_STEP, working.pixelsPerScroll - 2);

    RadioButton* depth8 = toggles[0].get();
    RadioButton* depth16 = toggles[1].get();
    if (depth8 && depth16) {
        // The current depth is marked also in a window, where neither can be
        // chosen.
        depth8->SetTicked(working.colorDepth == 0);
        depth16->SetTicked(working.colorDepth == 1);
        if (!services.DisplayFullScreen()) {
            depth8->greyed = depth16->greyed = 1;
        } else {
            if (working.colorDepth == 1) depth16->greyed = 0;
            if (!services.HasArtSet(8)) depth8->greyed = 1;
            if (!services.HasArtSet(16)) depth16->greyed = 1;
        }
    }
    for (const ToggleRule& rule : kToggleRules) {
        if (rule.row == 4) continue;
        RadioButton* toggle = toggles[size_t(rule.index)].get();
        // Each row's toggles carry different values, so at most one of them is ticked; a working
        // value that none carries leaves the row without a tick.
        if (const int32_t* value = RowValue(working, rule.row); toggle && value) toggle->SetTicked(*value == rule.value);
    }
    return true;
}

void OptionsScreen::SelectToggle(int32_t index)
{
    const ToggleRule* rule = FindToggle(index);
    if (!rule) return;
    if (int32_t* value = RowValue(working, rule->row)) *value = rule->value;
    RefreshControls();
    SetNeedsRedraw(1);
}

// Takes over a slider's value after its drag has ended. The refresh at the end writes the same
// value back to the slider, so the conversions here and in RefreshControls must be exact inverses
// or the slider would jump.
void OptionsScreen::OnSliderChanged(int32_t index)
{
    SlideBar* slider = index >= 0 && index < kSliders ? sliders[size_t(index)].get() : nullptr;
    if (!slider) return;
    ScreenServices& services = GetScreenServices();
    UserOptions current;
    services.ReadOptions(current);
    const int32_t v = slider->GetValue();
    switch (index) {
    case SLIDER_CD_VOLUME:
        working.cdVolume = v;
        if (v != current.cdVolume) services.StoreOption(Option::CdVolume, v);
        break;
    case SLIDER_GAME_VOLUME:
        working.gameVolume = v;
        // Comparing with the stored volume keeps a slider put back where it was from storing again
        // and playing the sound. The store goes first, so the sound follows the new volume.
        if (v != current.gameVolume) {
            services.StoreOption(Option::GameVolume, v);
            services.PlaySound(ToUnderlying(SoundId::RexYes));
        }
        break;
    case SLIDER_GAME_SPEED: working.normalSpeed = 200 - v; break;
    case SLIDER_SCROLL_SPEED: working.scrollSpeed = v + 250; break;
    case SLIDER_SCROLL_STEP: working.pixelsPerScroll = v + 2; break;
    default: break;
    }
    RefreshControls();
    SetNeedsRedraw(1);
}

// The options are read again because the volumes may have been stored since the screen opened. The
// settings are written even if nothing differs or the read failed.
void OptionsScreen::Apply()
{
    ScreenServices& services = GetScreenServices();
    UserOptions current;
    if (services.ReadOptions(current)) {
        if (working.colorDepth != current.colorDepth) {
            // The art set follows the display only once the display changed:
            // sprites of the other set would not suit the display left.
            const int32_t oldArt = services.ArtSetDepth();
            services.SetArtSetDepth(working.colorDepth == 1 ? 16 : 8);
            if (!services.SetColorDepth(working.colorDepth)) {
                services.SetArtSetDepth(oldArt);
                DebugPrintf("The colour depth could not be changed; the display keeps its depth.\n");
            }
        }
        auto store = [&](Option option, int32_t now, int32_t wanted, int32_t index = 0) {
            if (now != wanted) services.StoreOption(option, wanted, index);
        };
        store(Option::EffectsLevel, current.effectsLevel, working.effectsLevel);
        store(Option::UnitIconState, current.unitIconState, working.unitIconState);
        store(Option::PopupState, current.popupState, working.popupState);
        // All four showType entries are compared, with their position passed as the index, though
        // only 1 to 3 have a toggle row.
        for (int32_t i = 0; i < 4; ++i) store(Option::ShowType, current.showType[i], working.showType[i], i);
        store(Option::CdVolume, current.cdVolume, working.cdVolume);
        store(Option::GameVolume, current.gameVolume, working.gameVolume);
        store(Option::NormalSpeed, current.normalSpeed, working.normalSpeed);
        store(Option::ScrollSpeed, current.scrollSpeed, working.scrollSpeed);
        store(Option::PixelsPerScroll, current.pixelsPerScroll, working.pixelsPerScroll);
    }
    services.WriteUserSettings();
}

int32_t OptionsScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    for (int32_t index = 0; index < kSliders; ++index) {
        SlideBar* slider = sliders[size_t(index)].get();
        if (!slider || slider->greyed || !slider->HitTest(x, y)) continue;
        // When BeginDrag returns false the value is taken at once; otherwise OnLButtonUp ends the
        // drag and takes it.
        if (!slider->BeginDrag(x, y)) {
            slider->EndDrag(x, y);
            if (!slider->greyed) OnSliderChanged(index);
        }
    }
    return kNotHandled;
}

int32_t OptionsScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    ScreenServices& services = GetScreenServices();
    if (!outside) {
        for (int32_t index = 0; index < kToggles; ++index) {
            if (!ControlHit(toggles[size_t(index)].get(), x, y)) continue;
            services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
            SelectToggle(index);
        }
    }
    // This loop runs even when the release is outside the panel, so a drag that left it still ends
    // and its value is kept. It comes before the buttons so that Apply sees the final value.
    for (int32_t index = 0; index < kSliders; ++index) {
        SlideBar* slider = sliders[size_t(index)].get();
        if (!slider || !slider->Dragging()) continue;
        slider->EndDrag(x, y);
        if (!slider->greyed) OnSliderChanged(index);
    }
    if (buttons[0] && buttons[0]->HitTest(x, y)) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        Apply();
        if (!services.GameRunning()) ShowMenuAgain();
        return kClosePanelAndStop;
    }
    // This path skips Apply, so `working` is not stored; a volume already stored by
    // OnSliderChanged stays.
    if (buttons[2] && buttons[2]->HitTest(x, y)) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        if (!services.GameRunning()) ShowMenuAgain();
        return kClosePanelAndStop;
    }
    return kNotHandled;
}

void OptionsScreen::ShowMenuAgain()
{
    // The main menu hid itself when it opened this screen.
    PanelManager* panels = PanelManager::Get();
    if (UiPanel* menu = panels ? panels->FindPanel(PANEL_MAIN_MENU) : nullptr) menu->beingDestroyed = 0;
}

void OptionsScreen::SetNeedsRedraw(uint8_t value)
{
    UiPanel::SetNeedsRedraw(value);
    for (auto& label : labels)
        if (label) label->needsRedraw = value;
    for (auto& toggle : toggles)
        if (toggle) toggle->needsRedraw = value;
    for (auto& slider : sliders)
        if (slider) slider->needsRedraw = value;
}

void OptionsScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    if (!services.GameRunning()) services.DrawLogo(surface);
    DrawWindowFrame(surface, MeasureWindowFrame(), left, top, CornerPlace::BelowSecond);
    // Drags follow the pointer position read here, not the coordinates passed to Draw, which go
    // unused.
    int32_t pointerX = 0, pointerY = 0;
    GetPanelServices().PointerPosition(pointerX, pointerY);
    for (auto& label : labels)
        if (label) label->Draw(surface, -1, -1, 0);
    for (auto& toggle : toggles)
        if (toggle) toggle->Draw(surface, -1, -1, 0);
    for (auto& slider : sliders) {
        if (!slider) continue;
        // A dragged slider follows the pointer; its value is taken on release.
        if (slider->Dragging()) slider->TrackDrag(pointerX, pointerY);
        slider->Draw(surface, -1, -1, 0);
    }
    for (auto& button : buttons)
        if (button) button->Draw(surface, -1, -1, 0);
}
