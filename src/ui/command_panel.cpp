/*
 * Runs a pop-up grid of job buttons for one object or the whole selection. Setup stores the target
 * and sizes the grid, then RefreshButtons settles which slots are disabled and which glyph each
 * shows. Draw and ButtonAt both pack the enabled slots without gaps, and must agree on that layout
 * for the pointer to hit what is seen. A left release turns the slot back into a command, and the
 * panel closes whatever came of it.
 */
#include "ui/command_panel.h"

#include "audio/sound_manager.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "ui/command_vocabulary.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/sound_id.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kColumns = 4;
constexpr int32_t kGlyphInset = 4;

FrameRect CellSize() { return GetUiArt().GetFrameRect(CommandPanel::kCellSprite, 0); }

} // namespace

bool CommandPanel::Create(const UiRect* rect, const char* text)
{
    // glyphFrame has no initialiser in the class, unlike buttonState, so it is filled here; slots
    // past kUsedSlots keep -1.
    std::fill(std::begin(glyphFrame), std::end(glyphFrame), -1);
    return UiPanel::Create(PANEL_COMMANDS, rect, text, 0, 0);
}

bool CommandPanel::Setup(int32_t id, uint8_t tallPanel, uint8_t selection)
{
    objectId = id;
    tall = tallPanel;
    forSelection = selection;
    const FrameRect cell = CellSize();
    // The size follows the art: cells 40 wide give a panel 160 wide. left and top must be set
    // before this.
    right = left + kColumns * cell.width;
    bottom = top + (tall ? 4 : 2) * cell.height;
    return RefreshButtons();
}

bool CommandPanel::RefreshButtons()
{
    const Gamestate* state = GetGamestate();
    BaseObject* object = state ? state->FindObject(objectId) : nullptr;
    if (!object) return false;
    for (int32_t slot = 0; slot < kUsedSlots; ++slot) {
        const int32_t code = CommandForPageButton(slot, object);
        // With single false, two or more selected objects are judged together, so one capable
        // object can keep a button enabled; IssueSlot later checks each object alone.
        if (!IsJobAvailable(code, object, false)) buttonState[slot] = kDisabled;
        glyphFrame[slot] = ButtonGlyphFrame(code);
    }
    return true;
}

int32_t CommandPanel::ButtonAt(int32_t x, int32_t y) const
{
    const FrameRect cell = CellSize();
    if (cell.width == 0 || cell.height == 0) return -1;
    const int32_t dx = x - left, dy = y - top;
    // Division rounds toward zero, so a point just left of or above the panel would otherwise land
    // in column or row 0.
    if (dx < 0 || dy < 0) return -1;
    const int32_t row = dy / cell.height, column = dx / cell.width;
    if (row >= 3 || column >= kColumns) return -1;
    const int32_t wanted = row * kColumns + column;
    int32_t place = 0;
    for (int32_t slot = 0; slot < kUsedSlots; ++slot) {
        if (buttonState[slot] == kDisabled) continue;
        // Counts enabled slots only: with slots 1 and 3 disabled, place 2 is slot 4.
        if (place++ == wanted) return slot;
    }
    return -1;
}

void CommandPanel::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t, uint8_t)
{
    // The old hover is cleared before the new one is set. ButtonAt skips disabled slots, so
    // hovering cannot enable one.
    for (int32_t slot = 0; slot < kUsedSlots; ++slot)
        if (buttonState[slot] == kHovered) buttonState[slot] = kNormal;
    if (const int32_t hovered = ButtonAt(x, y); hovered >= 0) buttonState[hovered] = kHovered;

    UiArt& art = GetUiArt();
    const FrameRect cell = CellSize();
    int32_t cx = 0, cy = 0, drawnInRow = 0;
    for (int32_t slot = 0; slot < kUsedSlots; ++slot) {
        if (buttonState[slot] == kDisabled) continue;
        art.DrawFrameClipped(surface, kCellSprite, 0, FrameColours::Own, left + cx, top + cy, nullptr);
        const int32_t glyph = glyphFrame[slot] + (buttonState[slot] == kHovered ? 10 : 0);
        art.DrawFrameClipped(surface, kGlyphSprite, glyph, FrameColours::Own, left + cx + kGlyphInset,
                             top + cy + kGlyphInset, nullptr);
        cx += cell.width;
        if (++drawnInRow == kColumns) {
            drawnInRow = 0;
            cx = 0;
            cy += cell.height;
        }
    }
    PanelServices& services = GetPanelServices();
    int32_t viewLeft = 0, viewTop = 0;
    services.WorldViewOrigin(viewLeft, viewTop);
    // The rectangle is passed relative to the world view's origin: left 50 with viewLeft 200
    // becomes -150.
    services.MarkOverlayDirty(left - viewLeft, top - viewTop, right - viewLeft, bottom - viewTop);
    // Over the side bar the pop-up leaves marks only a redraw of the fixed
    // panels wipes away.
    if (left < viewLeft)
        if (PanelManager* panels = PanelManager::Get()) panels->RedrawFixedPanels(true);
}

int32_t CommandPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kClosePanel;
    // The opening press let go where it fell: no choice was made.
    constexpr int32_t kClickSlack = 2;
    const bool openingClick = pressX >= 0 && std::abs(x - pressX) <= kClickSlack && std::abs(y - pressY) <= kClickSlack;
    // Forgotten after one comparison, so a later release is judged only by the button under it.
    pressX = pressY = -1;
    if (openingClick) return kClosePanel;
    const int32_t slot = ButtonAt(x, y);
    const Gamestate* state = GetGamestate();
    if (slot < 0 || !state) return kClosePanel;
    if (forSelection) {
        if (state->objectList)
            for (BaseObject* o = state->objectList->Next(nullptr); o; o = state->objectList->Next(o))
                if (o->IsSelected()) IssueSlot(slot, o);
    } else if (BaseObject* object = state->FindObject(objectId)) {
        // The slot is passed rather than a code, because slot 6 means a different job for some
        // types.
        IssueSlot(slot, object);
    }
    return kClosePanel;
}

int32_t CommandPanel::OnRButtonUp(int32_t, int32_t, uint8_t)
{
    return kClosePanel;
}

void CommandPanel::IssueSlot(int32_t slot, BaseObject* object)
{
    if (!IssueCommand(CommandForPageButton(slot, object), object, 0)) return;
    SoundManager* sound = SoundManager::Get();
    if (!sound) return;
    // Zombies share one voice and return before the lookup by type.
    if (object->IsZombie()) {
        sound->PlayVoice(ToUnderlying(SoundId::ZombieYes), object);
        return;
    }
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || !ObjectTypeTable::IsValidType(object->Type)) return;
    if (const int32_t id = table->GetAcknowledgeSound(object->Type); id != SoundId::NotSet) sound->PlayVoice(id, object);
}
