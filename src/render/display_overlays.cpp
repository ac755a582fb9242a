// The overlays of the world view: the view frame, the status line, the drag
// box and the software cursor. The frame, the box and the cursor are drawn
// into the back buffer over a saved copy of what lies beneath them, so they
// can be taken off again without redrawing the view; the status line lies
// on the view alone and goes when the view under it is drawn again.
#include "render/display_manager.h"

#include "map/terrain_type_table.h"
#include "render/colour_tables.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/text_drawing.h"
#include "world/object_list.h"
#include "world/gamestate.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The game thread writes these while the window thread shows them: read as
// relaxed atomics, never torn.
template <class T>
T ReadShared(const T& value)
{
    // atomic_ref wants a non-const T, hence the cast; the value is only loaded here. Relaxed order
    // protects one value at a time, so two values read in a row may come from different moments of
    // the game thread.
    return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}

PixelRect Whole(const DisplaySurface& s)
{
    // A surface that was not created counts as 0 x 0, so areas cut to it come out empty and are
    // skipped.
    return {0, 0, s.surface ? s.surface->Width() : 0, s.surface ? s.surface->Height() : 0};
}

bool IsEmpty(const PixelRect& r)
{
    // Right and bottom are exclusive, so equal edges already mean no pixels. Inverted rectangles,
    // which clamping can produce, count as empty too.
    return r.right <= r.left || r.bottom <= r.top;
}

PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    // An empty side must be left out, or its zeros would pull the result to the origin: {} with
    // {100, 100, 120, 110} would give {0, 0, 120, 110} instead of the second rectangle.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

const char* LiquidName(int32_t liquid)
{
    static const char* const kNames[] = {"No liquid", "Tar", "Lava", "Swamp", "Sea", "White Fog"};
    return liquid >= 0 && liquid < 6 ? kNames[liquid] : "Invalid";
}

}  // namespace

// Draws one art frame through the colour table chosen for its art id. The callers here lock the
// surface first and unlock it afterwards. A missing slot, a negative frame number or missing
// colour tables draw nothing.
void DisplayManager::DrawArtFrame(DisplaySurface& surface, SpriteSlot* slot, uint32_t artId, int32_t frame,
                                  int32_t x, int32_t y, const PixelRect* clip)
{
    if (!slot || frame < 0) return;
    ColourTables* tables = ColourTables::Get();
    SpriteManager* sprites = SpriteManager::Get();
    if (!tables) return;
    const uint8_t* table = tables->SelectSpriteTable(int(artId));
    // Only dictionary-coded art needs the shared dictionary. If it is needed but not there, the
    // frame is left out, since its data could not be decoded.
    const uint32_t* dict = slot->dictionaryCoded && sprites ? sprites->FrameDictionary() : nullptr;
    if (slot->dictionaryCoded && !dict) return;
    const SpriteFrame* image = slot->GetFrame(uint32_t(frame));
    if (clip) DrawFrameClipped(&surface, image, table, dict, x, y, clip->left, clip->top, clip->right, clip->bottom);
    else DrawFrame(&surface, image, table, dict, x, y, true, false);
}

// ---- view frame ----

uint32_t DisplayManager::ComputeFrameKey() const
{
    // The key is magenta in the format of the surface: full red and blue are 0xF81F with 5-6-5
    // bits (31 << 11 | 31) and 0x7C1F with 5-5-5 bits (31 << 10 | 31). With 8 bits it is a palette
    // index, or 0 when no colour tables exist or their mode is not 0.
    if (bitsPerPixel == 8) {
        const ColourTables* tables = ColourTables::Get();
        return tables && tables->Mode() == 0 ? NearestColour(255, 0, 255) : 0;
    }
    return redMask_ == kRedMask565 ? 0xF81Fu : 0x7C1Fu;
}

// Rebuilds the four frame strips: works out where each lies, fills it with the key colour and
// draws the art over that. Whatever the art leaves uncovered keeps the key and stays see-through
// in DrawViewFrame.
void DisplayManager::PaintViewFrame()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    frameKeyColour = ComputeFrameKey();
    for (int i = 0; i < 4; ++i) {
        const DisplaySurface& strip = surfaces[size_t(SURFACE_FRAME_LEFT + i)];
        // The rectangles follow the real size of each strip, and a missing surface gives an empty
        // one. Strips 0 and 1 start at the same corner, strip 2 ends at x = 624 and strip 3 at y =
        // 464.
        const int32_t w = strip.surface ? strip.surface->Width() : 0, h = strip.surface ? strip.surface->Height() : 0;
        frameStripSourceRects[size_t(i)] = {0, 0, w, h};
        switch (i) {
        case 0: frameStripScreenRects[0] = {176, 16, 176 + w, 16 + h}; break;
        case 1: frameStripScreenRects[1] = {176, 16, 176 + w, 16 + h}; break;
        case 2: frameStripScreenRects[2] = {624 - w, 16, 624, 16 + h}; break;
        default: frameStripScreenRects[3] = {184, 464 - h, 184 + w, 464}; break;
        }
    }
    BltEffects fx;
    fx.fillColour = frameKeyColour;
    // The fill comes before the return for missing art, so without the art the strips are wholly
    // see-through instead of holding old pixels. It also has to come before Lock, as a locked
    // surface cannot be blitted to.
    for (int i = 0; i < 4; ++i)
        surfaces[size_t(SURFACE_FRAME_LEFT + i)].Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);

    SpriteManager* sprites = SpriteManager::Get();
    SpriteSlot* art = sprites ? sprites->GetSpriteSet(int(kViewFrameArt)) : nullptr;
    if (!art || !art->IsLoaded()) return;
    // Each frame is placed as if the art were laid out in screen coordinates.
    struct Piece {
        int strip;
        int32_t frame, x, y, clipLeft;
    };
    // The positions are relative to the strip, not the screen: frame 0 at x = -176 in the strip
    // whose left edge is 176 lands on screen x = 0. Strip 0 takes two frames, 0 and 4.
    const Piece pieces[] = {{0, 0, -176, -17, 0}, {0, 4, -181, 142, 0}, {1, 1, -1, -16, 0}, {2, 2, -5, -17, 1},
                            {3, 3, 0, 2, 0}};
    for (const Piece& p : pieces) {
        // Frame 4 is optional: art with four frames or fewer goes without that piece.
        if (p.frame == 4 && art->frameCount <= 4) continue;
        DisplaySurface& strip = surfaces[size_t(SURFACE_FRAME_LEFT + p.strip)];
        PixelRect clip = frameStripSourceRects[size_t(p.strip)];
        // A left clip of 1, as on strip 2, keeps the first column in the key colour, so that
        // column shows the view.
        clip.left = p.clipLeft;
        if (!strip.Lock()) continue;
        DrawArtFrame(strip, art, kViewFrameArt, p.frame, p.x, p.y, &clip);
        strip.Unlock();
    }
}

// A negative phase only takes the frame off, 0 takes it off and draws it again, and a positive
// phase saves and draws without erasing. A positive phase therefore expects a back buffer that has
// no frame on it.
void DisplayManager::DrawViewFrame(int32_t phase)
{
    DisplayHost& host = GetDisplayHost();
    if (host.WindowMinimised() || !GetGamestate()) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // A key of 0 also means "not painted yet": such strips are painted anew.
    if (frameKeyColour == 0) PaintViewFrame();
    if (phase < 1) {
        for (int i = 0; i < 4; ++i)
            Copy(*Back(), frameStripScreenRects[size_t(i)], surfaces[size_t(SURFACE_FRAME_SAVE_LEFT + i)],
                 frameStripSourceRects[size_t(i)]);
        if (phase < 0) return;
    }
    // All four areas are saved before any strip is drawn. Strips 0 and 1 overlap at their common
    // corner, so saving and drawing strip by strip would put pixels of the first into the saved
    // copy of the second, and a later erase would bring them back.
    for (int i = 0; i < 4; ++i)
        Copy(surfaces[size_t(SURFACE_FRAME_SAVE_LEFT + i)], frameStripSourceRects[size_t(i)], *Back(),
             frameStripScreenRects[size_t(i)]);
    BltEffects fx;
    fx.keyLow = fx.keyHigh = frameKeyColour;
    for (int i = 0; i < 4; ++i) {
        const PixelRect& dest = frameStripScreenRects[size_t(i)];
        if (IsEmpty(dest)) continue;
        Back()->Blt(&dest, &surfaces[size_t(SURFACE_FRAME_LEFT + i)], &frameStripSourceRects[size_t(i)],
                    DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, &fx);
    }
}

bool DisplayManager::RestoreSurfaces(bool redraw)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DisplayHost& host = GetDisplayHost();
    if (!host.WindowVisible()) return true;
    // A lost surface gets its memory back from Restore but not its picture, so the contents have
    // to be drawn again afterwards.
    for (DisplaySurface& s : surfaces)
        if (s.valid && s.surface && s.surface->IsLost()) s.Restore();
    if (redraw) {
        host.SetFullRedraw();
        ComputeVisibleHexes();
        Update();
    }
    // The strips hold art that composing the view does not supply, so they are painted again even
    // when no redraw was asked for.
    PaintViewFrame();
    return true;
}

// ---- status line ----

std::string DisplayManager::FormatStatistics(const std::string& scenario, int32_t fps, double averageFps,
                                             int32_t turn, int32_t lag, int32_t drawListSize, int32_t objectListSize,
                                             const int32_t* phasePercentages)
{
    // The sum takes in all 16 entries, though only entries 0 to 9 have a label, so
    // phasePercentages must point to 16 values. "Other" is what is left of 100: a sum of 92 prints
    // 8%, and a sum of 103 prints -3%. The labels do not follow the index order; AI, for one, is
    // entry 0.
    int32_t sum = 0;
    for (int i = 0; i < 16; ++i) sum += phasePercentages[i];
    const int32_t* p = phasePercentages;
    char text[512];
    // snprintf cuts the text at 511 characters, so a long scenario name costs the end of the
    // statistics and does not overrun the buffer.
    std::snprintf(text, sizeof text,
                  "%s\nFPS:%i AvgFPS: %.2f Turn: %i Lag: %i DL:%i UL:%i\nTerr:%i%% PDU:%i%% PB:%i%% PostD:%i%%\n"
                  "Hex:%i%% UU:%i%% AI:%i%% LRPF:%i%% Rit:%i%% Tribe:%i%% Other:%i%%",
                  scenario.c_str(), fps, averageFps, turn, lag, drawListSize, objectListSize, p[1], p[2], p[3], p[4],
                  p[5], p[7], p[0], p[6], p[8], p[9], 100 - sum);
    return text;
}

void DisplayManager::DrawStatusLine()
{
    DisplayHost& host = GetDisplayHost();
    Gamestate* state = GetGamestate();
    if (!host.WindowExists() || !state || !ReadShared(state->showTimings) || host.WindowMinimised() || suspended)
        return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!Back()->Lock()) return;
    // Each text stays inside its own rectangle, cut at the view's right
    // edge: what it covers is view only, which the next frame composes
    // afresh, so nothing has to be saved from under it and nothing of it
    // is left behind or carried along by a scroll.
    PixelRect drawn{};
    // The rectangle serves as both layout and clip, and the whole of it is added to drawn, not
    // just the part the letters cover. The area marked dirty below is thus at least as large as
    // the text.
    auto draw = [&](const std::string& text, UiRect rect, int32_t font, uint32_t flags) {
        rect.right = std::min(rect.right, viewRect.right);
        DrawText(Back(), text.c_str(), rect, font, flags, &rect);
        drawn = Union(drawn, PixelRect{rect.left, rect.top, rect.right, rect.bottom});
    };
    // The bottom stays at 90 whatever the offset, so a lower line has less room: offset 10 gives y
    // 30 to 90, offset 30 gives 50 to 90.
    auto line = [&](const std::string& text, int32_t lineOffset, int32_t font, uint32_t flags) {
        draw(text, UiRect{180, 20 + lineOffset, 640, 90}, font, flags);
    };
    std::string debugText;
    if (host.DebugText(debugText)) line(debugText.substr(0, 499), 30, 2, 4);

    // The count advances only in calls that get this far, so frames drawn with the timings off or
    // the window minimised do not count. The triangle total is reset together with the timers.
    if (statusFrameCount >= 10) {
        state->UpdateFrameTimers(10);
        terrainRenderer.drawnTriangles = 0;
        statusFrameCount = 0;
    } else {
        ++statusFrameCount;
    }

    const EditorStatus editor = host.Editor();
    // Terrain editing replaces the statistics. The modes below are tested in order and the first
    // that is set gives the text, so select mode hides a paint mode that is also set.
    if (editor.terrainEditMode) {
        line("Terrain Edit Mode", 10, 2, 1);
        char text[160] = "";
        if (editor.selectMode) {
            std::snprintf(text, sizeof text, "Select Mode");
        } else if (editor.paintMode == 1) {
            const TerrainTypeTable* types = GetTerrainTypeTable();
            std::snprintf(text, sizeof text, "Painting Texture: %s, Weight: %d",
                          types ? types->Ground(editor.paintTerrainType).name : "", int(editor.paintWeight));
        } else if (editor.paintMode == 2) {
            std::snprintf(text, sizeof text, "Place Mountain mode");
        } else if (editor.liquidMode) {
            std::snprintf(text, sizeof text, editor.floodLiquid ? "Flooding Liquid: %s" : "Painting Liquid: %s",
                          LiquidName(editor.paintLiquid));
        } else if (editor.sideMode) {
            std::snprintf(text, sizeof text, "Set Side to: %i", int(editor.sideMode));
        }
        // With none of the modes set the text stays empty and only the heading is shown.
        if (text[0]) line(text, 30, 2, 1);
        // This line goes through draw directly because it needs a rectangle reaching below the
        // limit of 90 that line sets.
        if (editor.deleteMode) draw("DELETE MODE        ", UiRect{180, 70, 640, 140}, 2, 1);
    } else {
        int32_t percentages[16];
        // The percentages are copied once so that the printed figures and the sum behind "Other"
        // use the same values, even if the game thread changes them meanwhile.
        for (int i = 0; i < 16; ++i) percentages[i] = ReadShared(state->phasePercent[i]);
        const int32_t drawList = state->drawList ? state->drawList->Count() : 0;
        const int32_t objectList = state->objectList ? state->objectList->Count() : 0;
        line(FormatStatistics(host.ScenarioFileName(), ReadShared(state->frameRate),
                              ReadShared(state->averageFrameRate), int32_t(ReadShared(state->tick)),
                              ReadShared(state->turnLead), drawList, objectList, percentages),
             10, 4, 0x81);
    }
    Back()->Unlock();
    if (IsEmpty(drawn)) return;
    // The grid counts from the corner of the view while drawn is in back buffer coordinates, hence
    // the subtraction.
    viewClip.grid.MarkDirty(drawn.left - viewRect.left, drawn.top - viewRect.top, drawn.right - viewRect.left,
                            drawn.bottom - viewRect.top, false);
    // The new area is added to the recorded one, so text drawn earlier in another place stays
    // covered by it.
    statusLineDrawn = Union(statusLineDrawn, drawn);
}

// ---- drag box ----

PixelRect DisplayManager::BoxFrom(DisplayPoint a, DisplayPoint b) const
{
    // The drag may run in any direction: (300, 200) and (250, 260) give {250, 200, 300, 260}.
    // Clamping can leave a box outside the view inverted; SelectionBoxLine then reports its lines
    // as empty.
    PixelRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    r.left = std::max(r.left, viewRect.left);
    r.top = std::max(r.top, viewRect.top);
    r.right = std::min(r.right, viewRect.right);
    r.bottom = std::min(r.bottom, viewRect.bottom);
    return r;
}

// Edge 0 top, 1 bottom, 2 left, 3 right; false when nothing of it is on
// the view.
bool DisplayManager::SelectionBoxLine(const PixelRect& b, int edge, PixelRect& line) const
{
    // Each line is one pixel thick and lies inside the box: for {250, 200, 300, 260} the top is
    // row 200 and the right is column 299, because right is exclusive.
    switch (edge) {
    case 0: line = {b.left, b.top, b.right, b.top + 1}; break;
    case 1: line = {b.left, b.bottom - 1, b.right, b.bottom}; break;
    case 2: line = {b.left, b.top, b.left + 1, b.bottom}; break;
    default: line = {b.right - 1, b.top, b.right, b.bottom}; break;
    }
    // The box is already cut at the view, but a box of no height at the view's top edge puts its
    // bottom line one row above it. Cutting the line again makes that one empty.
    line.left = std::max(line.left, viewRect.left);
    line.top = std::max(line.top, viewRect.top);
    line.right = std::min(line.right, viewRect.right);
    line.bottom = std::min(line.bottom, viewRect.bottom);
    return !IsEmpty(line);
}

void DisplayManager::UpdateSelectionBox(int32_t phase)
{
    const MouseCursor* cursor = MouseCursor::Get();
    DisplayHost& host = GetDisplayHost();
    if (!cursor || cursor->hidden) return;
    const DisplayPoint press = host.PressPoint();
    // Coordinates below -9999 mean that no button press is recorded, so there is no drag to show.
    if (press.x < -9999 || press.y < -9999) return;
    const DisplayPoint anchor = host.DragAnchor(), pointer = host.PointerPos();
    // Up to 5 pixels of movement on both axes is still a click; 6 pixels on either axis make a
    // box.
    if (std::abs(pointer.x - anchor.x) <= 5 && std::abs(pointer.y - anchor.y) <= 5) return;
    // Both old rows are taken off before a new one is saved. Otherwise a new top line lying on the
    // old bottom line would save white pixels as if they were the picture.
    if (phase == 0) {
        DrawSelectionBoxRow(-1, true);
        DrawSelectionBoxRow(-1, false);
        DrawSelectionBoxRow(1, true);
        DrawSelectionBoxRow(1, false);
    } else {
        DrawSelectionBoxRow(phase, true);
        DrawSelectionBoxRow(phase, false);
    }
    DrawSelectionBoxColumn(phase, true);
    DrawSelectionBoxColumn(phase, false);
}

void DisplayManager::DrawSelectionBoxRow(int32_t phase, bool top)
{
    DrawSelectionBoxLine(phase, top ? 0 : 1);
}

void DisplayManager::DrawSelectionBoxColumn(int32_t phase, bool left)
{
    DrawSelectionBoxLine(phase, left ? 2 : 3);
}

// Erases, saves and draws one edge, with the same phases as DrawCursor. Each edge has its own save
// surface, so the lines can be handled one by one.
void DisplayManager::DrawSelectionBoxLine(int32_t phase, int edge)
{
    DisplayHost& host = GetDisplayHost();
    DisplayPoint shownAnchor, shownCorner;
    host.GetShownBox(shownAnchor, shownCorner);
    // Until a shown box has been recorded the line is neither erased nor drawn. DrawCursor records
    // one at the end of each complete draw.
    if (shownAnchor.x <= kNoDisplayPoint) return;
    DisplaySurface& save = surfaces[size_t(SURFACE_BOX_TOP + edge)];
    // The old line is worked out again from the stored points instead of being kept. It matches
    // what was drawn only as long as viewRect has not changed since.
    const PixelRect oldBox = BoxFrom(shownAnchor, shownCorner);
    if (phase < 1) {
        PixelRect line;
        if (SelectionBoxLine(oldBox, edge, line)) {
            if (phase < 0)
                viewClip.grid.MarkDirty(line.left - 2 - viewRect.left, line.top - 2 - viewRect.top,
                                        line.right + 2 - viewRect.left, line.bottom + 2 - viewRect.top, false);
            Copy(*Back(), line, save, {0, 0, line.right - line.left, line.bottom - line.top});
        }
        presentRectCount = -1;
        if (phase < 0) return;
    }
    const PixelRect box = BoxFrom(host.DragAnchor(), host.PointerPos());
    PixelRect line;
    const bool onView = SelectionBoxLine(box, edge, line);
    if (onView) {
        // The copy is taken before the white goes on. As rows leave out their end pixels, the
        // columns save no white from them: a top row from 250 to 299 is white only from 251 to
        // 298, clear of columns 250 and 299.
        Copy(save, {0, 0, line.right - line.left, line.bottom - line.top}, *Back(), line);
        // Every line leaves out its first and last pixel, so the corners keep
        // the picture beneath them; a flat box shows only its bottom (right)
        // line.
        const bool horizontal = edge < 2;
        // In a box one pixel wide the left and right lines are the same column. Drawing both would
        // save the first one's white under the second.
        const bool flat = horizontal ? box.bottom - box.top <= 1 : box.right - box.left <= 1;
        if (!((edge == 0 || edge == 2) && flat)) {
            PixelRect white = line;
            if (horizontal) white.left += 1, white.right -= 1;
            else white.top += 1, white.bottom -= 1;
            if (!IsEmpty(white)) {
                BltEffects fx;
                // The whiteness operation ignores any source, which is why the blit gets no source
                // surface and no fill colour.
                fx.rop = ROP_WHITENESS;
                Back()->Blt(&white, nullptr, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx);
            }
        }
    }
    presentRectCount = -1;
    if (phase == 0) {
        // The area takes in the whole old box and the new line, so a single copy to the screen
        // both removes the old line and shows the new one.
        PixelRect shown = Union(oldBox, onView ? line : PixelRect{});
        shown.left = std::max(shown.left, viewRect.left);
        shown.top = std::max(shown.top, viewRect.top);
        shown.right = std::min(shown.right, viewRect.right);
        shown.bottom = std::min(shown.bottom, viewRect.bottom);
        CopyToPrimary(shown);
    }
}

// ---- software cursor ----

void DisplayManager::DrawCursor(int32_t phase)
{
    // Phase -1 takes the cursor and the drag box off the back buffer, 0 moves them and shows the
    // change at once, and 1 draws them without erasing or presenting. Phase 1 needs a back buffer
    // that no longer holds the old image.
    MouseCursor* cursor = MouseCursor::Get();
    DisplayHost& host = GetDisplayHost();
    if (!cursor || !(cursor->flags & MouseCursor::kShaped) || !host.WindowExists() || host.WindowMinimised())
        return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    DisplaySurface& save = surfaces[SURFACE_CURSOR_SAVE];
    const PixelRect saveArea = Whole(save);
    // The area at (x, y) of w x h, raised to 0 and cut at the screen and at
    // the save surface, so an image larger than the save area is saved and
    // restored only as far as it fits.
    auto area = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        // -10000: the image was never drawn, so there is nothing to erase.
        if (x <= kNoDisplayPoint || y <= kNoDisplayPoint) return PixelRect{};
        // An image hanging over the right edge is cut: x = kScreenWidth - 10 with w = 32 gives a
        // width of 10, if the save surface is that wide.
        const int32_t left = std::max(x, 0), top = std::max(y, 0);
        const int32_t width = std::min({w, kScreenWidth - left, saveArea.right});
        const int32_t height = std::min({h, kScreenHeight - top, saveArea.bottom});
        return width > 0 && height > 0 ? PixelRect{left, top, left + width, top + height} : PixelRect{};
    };
    // The erase uses the position and size stored by the last draw, not the current ones, because
    // the cursor may have moved or changed shape since.
    const PixelRect oldArea = area(cursor->lastX, cursor->lastY, cursor->savedWidth, cursor->savedHeight);
    if (cursor->hidden) {
        // A hidden cursor leaves nothing on the back buffer: an erase takes
        // off the image the last draw left (nothing has written over it
        // since, or the saved area would have been forgotten), and from then
        // on nothing counts as drawn. The screens that come while it is
        // hidden (a briefing, a load, another map) are not what was saved
        // from under it, so showing it again must not erase onto them.
        if (phase < 1 && !IsEmpty(oldArea))
            Copy(*Back(), oldArea, save, {0, 0, oldArea.right - oldArea.left, oldArea.bottom - oldArea.top});
        cursor->ForgetDrawnImage();
        return;
    }
    if (phase < 1) {
        if (!IsEmpty(oldArea))
            Copy(*Back(), oldArea, save, {0, 0, oldArea.right - oldArea.left, oldArea.bottom - oldArea.top});
        UpdateSelectionBox(-1);
        if (phase < 0) return;
    }
    const PixelRect newArea = area(cursor->x, cursor->y, cursor->width, cursor->height);
    // The cursor's background is saved before the box and the image are drawn, so the saved copy
    // holds neither. The box follows, and the image goes on last to lie on top of it.
    if (!IsEmpty(newArea))
        Copy(save, {0, 0, newArea.right - newArea.left, newArea.bottom - newArea.top}, *Back(), newArea);
    UpdateSelectionBox(phase);

    const bool footprint = cursor->shape() == MouseCursor::kFootprint;
    if (!footprint && Back()->Lock()) {
        int32_t x = cursor->x, y = cursor->y;
        if (cursor->flags & MouseCursor::kKeepInside) x = std::max(x, 0), y = std::max(y, 0);
        // Art of a centred cursor is placed from the middle of its area: x = 100, width 32 and
        // hotspotX = -3 give 100 + 16 - 3 = 113.
        if (cursor->flags & MouseCursor::kCentred) x += cursor->width / 2, y += cursor->height / 2;
        x += cursor->hotspotX;
        y += cursor->hotspotY;
        // The order matters: the overlays go over the base frame. A frame of -1 means there is
        // none.
        for (int32_t frame : {cursor->frame, cursor->overlayFrame1, cursor->overlayFrame2})
            if (frame != -1)
                DrawArtFrame(*Back(), cursor->spriteSet, cursor->artId, frame, x, y, nullptr);
        // The back buffer must be unlocked before CopyToPrimary, since DirectDraw does not blit
        // from a locked surface.
        Back()->Unlock();
    }
    if (footprint || phase != 0) cursor->Animate(Now());
    if (phase == 0 && !footprint) {
        // Old and new areas go to the screen in one copy, so the cursor does not vanish between
        // its two places.
        PixelRect shown = Union(oldArea, newArea);
        if (shown.left < 1) shown.left = 0;
        if (shown.top < 1) shown.top = 0;
        CopyToPrimary(shown);
        ShowPrimary();
    }
    // What is stored from here on describes the image just drawn and is what the next erase relies
    // on. It must agree with the values newArea was built from, or the saved pixels would go back
    // to the wrong place.
    cursor->lastX = cursor->x;
    cursor->lastY = cursor->y;
    // The shown box is replaced only after UpdateSelectionBox has used the previous one to erase
    // the old lines.
    host.SetShownBox(host.DragAnchor(), host.PointerPos());
    cursor->flags = (cursor->flags & ~MouseCursor::kWasCentred) |
                    ((cursor->flags & MouseCursor::kCentred) ? MouseCursor::kWasCentred : 0);
    cursor->savedWidth = cursor->width;
    cursor->savedHeight = cursor->height;
}

void DisplayManager::ForgetCursorImage()
{
    // After this the next DrawCursor finds no old image and erases nothing, which is needed once
    // the back buffer holds a different picture from the one saved.
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->ForgetDrawnImage();
}

void DisplayManager::PresentWithCursor(bool draw)
{
    DisplayHost& host = GetDisplayHost();
    if (host.WindowMinimised() || !host.WindowVisible()) return;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // DrawCursor takes the same lock again, which works because the mutex is recursive. Phase 1
    // does not present, so the copy of the whole screen below is what shows the result.
    if (draw) DrawCursor(1);
    CopyToPrimary({0, 0, kScreenWidth, kScreenHeight});
    ShowPrimary();
}
