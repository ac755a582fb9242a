// Picking: the hex, the object and the hex item under a screen point, and the
// screen-box tests of objects (drag selection, labels). Window thread, while
// holding WorldLock or while the game thread waits for its frame; every
// object tested is held by its reference count for the test.
#include "app/main_window.h"

#include "core/small_helpers.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "render/display_manager.h"
#include "render/sprite_hit_test.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_manager.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kItemSearchRings = 9;

bool IsStructure(const ObjectType& type) { return IsStructureCategory(type.Category); }

// Whether the display drew the object mirrored: it asks for that on the
// facings the art keeps once for both sides, and only the dictionary-coded
// blitters lay a frame mirrored. The caller holds WorldLock; the slot is
// read under the display lock, as slots are cleared under it.
bool DrawnMirrored(BaseObject& object)
{
    SpriteManager* sprites = SpriteManager::Get();
    if (!object.GetFlagBit20() || !sprites) return false;
    DisplayManager* display = DisplayManager::Get();
    std::unique_lock<std::recursive_mutex> lock;
    if (display) lock = std::unique_lock<std::recursive_mutex>(display->Lock());
    return sprites->GetSpriteSet(object.Type)->dictionaryCoded;
}

// Whether the local player may pick the object: one that is on screen. The
// game names no further condition.
bool IsPickable(BaseObject& object) { return object.IsOnScreen(); }

bool PanelUnder(int32_t x, int32_t y)
{
    PanelManager* panels = PanelManager::Get();
    return panels && panels->PanelAtPoint(x, y) != nullptr;
}

// Whether `later` follows `earlier` among the draw list's objects of their
// common depth key, that is, whether the display draws it over the other.
bool DrawnAfter(const BaseObject* later, const BaseObject* earlier)
{
    for (const BaseObject* o = earlier->DrawNext; o && o->DrawKey == earlier->DrawKey; o = o->DrawNext)
        if (o == later) return true;
    return false;
}

// The best candidate of one kind of hit: the object drawn in front, that is
// the highest depth key and, on equal keys, the one the draw list draws
// later; the lower type number only where the list holds neither after the
// other.
struct Candidate {
    BaseObject* object = nullptr;
    int32_t key = -222222;
    int32_t type = 222222;
    bool BeatenBy(BaseObject* o, int32_t k, int32_t t) const
    {
        if (k != key || !object) return k > key;
        if (DrawnAfter(o, object)) return true;
        if (DrawnAfter(object, o)) return false;
        return t < type;
    }
    void Take(BaseObject* o, int32_t k, int32_t t)
    {
        object = o;
        key = k;
        type = t;
    }
};

} // namespace

MainWindow::ViewPlacement MainWindow::GetViewPlacement()
{
    ViewPlacement v;
    if (DisplayManager* display = DisplayManager::Get()) {
        v.left = display->viewRect.left;
        v.top = display->viewRect.top;
        v.originX = display->viewWorldRect.left;
        v.originY = display->viewWorldRect.top;
    }
    return v;
}

HexPos MainWindow::ScreenToHex(int32_t x, int32_t y) const
{
    const HexMap* map = GetHexMap();
    if (!map || !map->cells) return HexPos(0, 0, 0);
    const ViewPlacement v = GetViewPlacement();
    const int32_t X = x + v.originX - v.left, Y = y + v.originY - v.top;
    const int32_t col = (X + 10) / 21;
    int32_t r0 = Y / 12;
    if (r0 > 0) --r0;
    int32_t gap = 0;
    for (int32_t row = r0 + 84; row >= r0; --row) {
        if (!map->ContainsCoord(col, row)) continue;
        const int32_t top = 12 * row + ((col & 1) ? 6 : 0) - map->GetSurfaceLevel(col, row);
        const int32_t d = Y - top;
        if (d < 0) {
            gap = -d;
            continue;
        }
        // Between this hex's top and the top of the hex below: the nearer.
        const int32_t pick = d > gap ? row + 1 : row;
        if (map->ContainsCoord(col, pick)) return HexPos(col, pick, map->GetSurfaceLevel(col, pick));
    }
    return HexPos::None();
}

BaseObject* MainWindow::PickObject(int32_t x, int32_t y, bool actionableOnly, bool anyClass)
{
    if (!DisplayManager::Get() || !GetGamestate()) return nullptr;
    if (x < 0 || y < 0) {
        x = pointerX;
        y = pointerY;
    }
    const HexMap* map = GetHexMap();
    if (PanelUnder(x, y) || !map || !map->cells) return nullptr;
    const HexPos p = ScreenToHex(x, y);

    Candidate precise, box, near;
    for (int dx = -kPickSectorReach; dx <= kPickSectorReach; ++dx) {
        for (int dy = -kPickSectorReach; dy <= kPickSectorReach; ++dy) {
            BaseObject* o = map->NextObjectInSector(nullptr, p.col, p.row, dx, dy);
            while (o) {
                BaseObject* next = nullptr;
                if (o->TryAcquire()) {
                    if (!actionableOnly || IsPickable(*o)) {
                        const int32_t k = o->DrawKey, t = o->Type;
                        if (precise.BeatenBy(o, k, t) && PointOnObjectSprite(x, y, o)) precise.Take(o, k, t);
                        if (!precise.object && (anyClass || o->GetMovementClass() == 7)) {
                            if (box.BeatenBy(o, k, t) && PointInObjectBox(x, y, o, anyClass)) box.Take(o, k, t);
                            if (!box.object && !anyClass && near.BeatenBy(o, k, t) && PointNearObjectBox(x, y, o))
                                near.Take(o, k, t);
                        }
                    }
                    next = map->NextObjectInSector(o, p.col, p.row, dx, dy);
                    o->Release();
                } else {
                    next = map->NextObjectInSector(o, p.col, p.row, dx, dy);
                }
                o = next;
            }
        }
    }
    if (precise.object) return precise.object;
    return box.object ? box.object : near.object;
}

bool MainWindow::PickHexItem(int32_t x, int32_t y, HexPos* hex, int32_t* item)
{
    if (!hex || !item) return false;
    if (x < 0 || y < 0) {
        x = pointerX;
        y = pointerY;
    }
    // During one cursor choice every order test asks for the same point.
    PickedItemMemo& memo = pickedItemMemo_;
    if (memo.active && memo.known && memo.x == x && memo.y == y) {
        if (memo.found) *hex = memo.hex, *item = memo.item;
        return memo.found;
    }
    const bool found = PickHexItemAt(x, y, hex, item);
    if (memo.active) {
        memo.known = 1;
        memo.found = uint8_t(found);
        memo.x = x;
        memo.y = y;
        memo.hex = found ? *hex : HexPos();
        memo.item = found ? *item : 0;
    }
    return found;
}

bool MainWindow::PickHexItemAt(int32_t x, int32_t y, HexPos* hex, int32_t* item)
{
    HexMap* map = GetHexMap();
    if (PanelUnder(x, y) || !map || !map->cells) return false;
    const HexPos p = ScreenToHex(x, y);
    auto hit = [&](HexPos at) {
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell || cell->Item() == HexItemId::None) return false;
        at.level = cell->Height();
        if (!PointOnHexItemSprite(x, y, cell, at)) return false;
        *hex = at;
        *item = cell->Item();
        return true;
    };
    if (const HexCell* cell = map->GetCell(p.col, p.row); cell && cell->Item() != HexItemId::None &&
                                                          PointOnHexItemSprite(x, y, cell, p)) {
        *hex = p;
        *item = cell->Item();
        return true;
    }
    for (int32_t r = 1; r <= kItemSearchRings; ++r) {
        HexCoord at{p.col, p.row};
        for (int32_t i = 0; i < r; ++i) at = NeighbourOf(at.col, at.row, 4);
        for (int dir = 0; dir < 6; ++dir) {
            for (int32_t i = 0; i < r; ++i) {
                at = NeighbourOf(at.col, at.row, dir);
                if (hit(HexPos(at.col, at.row, 0))) return true;
            }
        }
    }
    return false;
}

bool MainWindow::IsInDrawnView(BaseObject* object)
{
    const DisplayManager* display = DisplayManager::Get();
    if (!display || display->visibleHexes[0] < 0) return true;
    // What the view's drawing pass finds with the view's box.
    const int32_t* view = display->visibleWorldBox;
    return DrawList::Reaches(*object, view[0], view[1], view[2], view[3]);
}

bool MainWindow::GetObjectScreenRect(int32_t* rect, BaseObject* object) const
{
    if (!rect || !object) return false;
    // An object out of the drawn view keeps the place its picture had when
    // it was last drawn, before the view moved away: that is not where it
    // is, and must not take clicks or the pointer there.
    if (!IsInDrawnView(object)) return false;
    object->GetSpriteRect(rect);
    const ViewPlacement v = GetViewPlacement();
    rect[0] += v.left;
    rect[2] += v.left;
    rect[1] += v.top;
    rect[3] += v.top;
    return true;
}

bool MainWindow::ObjectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, BaseObject* object) const
{
    int32_t r[4];
    if (!GetObjectScreenRect(r, object)) return false;
    return RectsOverlap(r[0], r[1], r[2], r[3], left, top, right, bottom);
}

bool MainWindow::ObjectInScreenRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BaseObject* object) const
{
    int32_t left = std::min(x1, x2), right = std::max(x1, x2);
    int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    // A click rather than a drag still covers a few pixels.
    if (right - left < 3) --left, ++right;
    if (bottom - top < 3) --top, ++bottom;
    return ObjectInRect(left, top, right, bottom, object);
}

bool MainWindow::PointInObjectBox(int32_t x, int32_t y, BaseObject* object, bool widen) const
{
    int32_t r[4];
    if (!GetObjectScreenRect(r, object)) return false;
    if (widen) r[2] += 10, r[3] += 10;
    return PointInRect(x, y, r[0], r[1], r[2], r[3]);
}

bool MainWindow::PointNearObjectBox(int32_t x, int32_t y, BaseObject* object) const
{
    int32_t r[4];
    if (!GetObjectScreenRect(r, object)) return false;
    return PointInRect(x, y, r[0] - 5, r[1] - 5, r[2] + 5, r[3] + 5);
}

bool MainWindow::PointOnObjectSprite(int32_t x, int32_t y, BaseObject* object) const
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!object || !table || !ObjectTypeTable::IsValidType(object->Type)) return false;
    const ObjectType& type = table->Type(object->Type);
    const int32_t sprite = object->Type, count = type.FrameStride;
    int32_t first = object->Images[0];
    const bool structure = IsStructure(type);
    if (structure) first = int32_t(type.Animations[object->GetMovementClass() > 6 ? 2 : 22].FirstImage);
    const ViewPlacement v = GetViewPlacement();
    const int32_t ox = object->ScreenPos[0] + v.left, oy = object->ScreenPos[1] + v.top;
    // A facing the art keeps once for both sides is drawn mirrored about the
    // draw position, each row laid leftwards: the point is tested where it
    // falls in the frame as stored, or a unit walking that way is missed
    // wherever its picture is not symmetric.
    if (DrawnMirrored(*object)) x = 2 * ox - x;
    if (first >= 0 && PointOnAnyFrame(x, y, ox, oy, sprite, count, first)) return true;
    if (!structure) return false;
    for (int anim : {24, 25}) {
        const AnimationRecord& a = type.Animations[anim];
        if (a.Frames != 0 && PointOnAnyFrame(x, y, ox, oy, sprite, count, int32_t(a.FirstImage))) return true;
    }
    return false;
}

bool MainWindow::PointOnHexItemSprite(int32_t x, int32_t y, const HexCell* cell, HexPos hex) const
{
    const HexMap* map = GetHexMap();
    const int32_t item = cell ? cell->Item() : 0;
    if (item == 0 || !map) return false;
    const HexItemRecord& rec = HexMap::ItemRecord(item);
    int32_t sprite = kItemSpriteBase + item;
    int32_t count = rec.ItemFrames; // the frames of one look
    int32_t first = map->GetItemFrame(cell);
    if (item == HexItemId::Skeleton) {
        const ObjectTypeTable* table = GetObjectTypeTable();
        sprite = ToUnderlying(ObjectTypeId::TRexSkeleton);
        count = table ? table->Type(ObjectTypeId::TRexSkeleton).FrameStride : 0;
        first = 0;
    }
    const ViewPlacement v = GetViewPlacement();
    const int32_t ox = v.left + 21 * hex.col + rec.ItemDrawX - v.originX;
    const int32_t oy = v.top + 12 * hex.row + ((hex.col & 1) ? 6 : 0) + rec.ItemDrawY - cell->Height() - v.originY;
    return PointOnAnyFrame(x, y, ox, oy, sprite, count, first);
}

bool MainWindow::PointOnAnyFrame(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite,
                                 int32_t count, int32_t firstFrame) const
{
    for (int32_t i = 0; i < count; ++i)
        if (PointOnFramePixel(x, y, originX, originY, sprite, firstFrame + i)) return true;
    return false;
}

bool MainWindow::PointOnFramePixel(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite,
                                   int32_t frame) const
{
    SpriteManager* sprites = SpriteManager::Get();
    if (!sprites || frame < 0) return false;
    // Slots are cleared under the display lock; hold it while reading one.
    DisplayManager* display = DisplayManager::Get();
    std::unique_lock<std::recursive_mutex> lock;
    if (display) lock = std::unique_lock<std::recursive_mutex>(display->Lock());
    return SpritePointDrawn(*sprites, sprite, frame, x - originX, y - originY);
}

bool MainWindow::PointInSpriteFrames(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite,
                                     int32_t count, int32_t firstFrame) const
{
    SpriteManager* sprites = SpriteManager::Get();
    if (!sprites) return false;
    DisplayManager* display = DisplayManager::Get();
    std::unique_lock<std::recursive_mutex> lock;
    if (display) lock = std::unique_lock<std::recursive_mutex>(display->Lock());
    const SpriteSlot* slot = sprites->GetSpriteSet(sprite);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t frame = firstFrame + i;
        if (frame < 0 || !slot->GetFrame(uint32_t(frame))) continue;
        const SpriteFrameRect r = slot->GetFrameRect(uint32_t(frame));
        const int32_t left = originX + r.x, top = originY + r.y;
        if (PointInRect(x, y, left, top, left + r.width, top + r.height)) return true;
    }
    return false;
}
