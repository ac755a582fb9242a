// The world view's object passes: an object's own sprite strips (split at a
// liquid surface, coloured for owner, age, status, item and state, tinted
// where tarred), the lightning column, the attachments drawn behind and in
// front of it (wounds, flames, held and lying items, loop flames, planned
// buildings' signs), and the shadows and blood pools between the passes.
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "render/display_manager.h"

#include <algorithm>

#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "render/sprite_manager.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/shell_link.h"
#include "world/tribe.h"

namespace {

constexpr int16_t kBloodSprite = 273;
constexpr int16_t kFireSprite = 279;
constexpr int16_t kBloodPoolSprite = 280;
constexpr int16_t kLoopFlameSprite = 282;
constexpr int16_t kSignIconSprite = 298;

// A companion has no place of its own in these passes: position, owner and images are taken from
// the holder in LinkedObject.
bool IsCompanion(const BaseObject& o) { return o.Type == ObjectTypeId::FirstCompanion || o.Type == ObjectTypeId::SecondCompanion; }
// The blood of these two categories is drawn in its own colour row and whatever the blood setting
// says.
bool BleedsGreen(int32_t category) { return category == ObjectCategory::Dinosaur || category == ObjectCategory::Saurian; }
// 2048 position units make one pixel row, so y = 51200 is row 25. This is the same scale as the
// 12-per-row value QueueHeldItem builds.
int32_t WorldRow(const BaseObject& o) { return o.WorldPosition.y >> 11; }

uint32_t AnimationClock()
{
    const Gamestate* state = GetGamestate();
    return state ? state->animStep : 0;
}

// -1 without a game state, so no object with a real owner is taken for the local player's.
int32_t LocalPlayer()
{
    const Gamestate* state = GetGamestate();
    return state ? state->localPlayer : -1;
}

// The religion of a player's tribe, or -1 without one.
int32_t ReligionOf(int32_t player)
{
    const Gamestate* state = GetGamestate();
    const Tribe* tribe = state && player >= 0 ? state->GetTribe(player) : nullptr;
    return tribe ? tribe->GetReligion() : -1;
}

// Null without a map or its cells. Callers differ: the object pass then skips its fog test, while
// items and shadows are not drawn at all.
const HexCell* CellOf(const BaseObject& o)
{
    const HexMap* map = GetHexMap();
    return map && map->cells ? map->GetCell(o.HexPosition.col, o.HexPosition.row) : nullptr;
}

const SpriteSlot* Slot(int32_t id)
{
    SpriteManager* sprites = SpriteManager::Get();
    return sprites ? sprites->GetSpriteSet(id) : nullptr;
}

}  // namespace

// Starts from the plain box arguments and adds what ties the draw to the object: its world row and
// hex half decide which terrain may cover it. Callers with a known screen rectangle replace the
// clip box afterwards.
DrawQueue::Args DisplayManager::ObjectArgs(BaseObject& o, int16_t spriteId, int32_t x, int32_t y, bool markDirty)
{
    DrawQueue::Args a = BoxArgs(spriteId, x, y, false);
    a.markDirty = markDirty;
    a.occlusionRow = WorldRow(o);
    a.occlusionSide = o.GetHalfHexFlag() ? 1 : 0;
    return a;
}

// Queues one object for one of two passes: the lower pass takes the strips below a liquid surface,
// the upper pass those above it. Queue order is paint order, so attachments behind come before the
// sprite and those in front after it. UpdateDisplay is called only in the lower pass, and the
// upper pass uses what that call left behind.
bool DisplayManager::QueueObjectSprite(BaseObject* object, bool lowerPass)
{
    BaseObject* o = object;
    BaseObject* companion = nullptr;
    if (IsCompanion(*o)) {
        // Without a holder it has nothing to show; the world tick takes it out.
        if (!o->LinkedObject) return false;
        companion = o;
        // From here on `o` is the holder; `companion` only decides which images are used and which
        // attachments are queued.
        o = o->LinkedObject;
    }
    if (o->IsOffScreen()) return false;
    // These posts are shown to their last owner only.
    if ((o->Type == ObjectTypeId::Signpost || o->Type == ObjectTypeId::MarkerPost) && o->GetLastOwner() != LocalPlayer()) return false;
    const ObjectType* type = o->TypeRecord();
    if (!type) return false;
    const int32_t category = type->Category;
    int32_t item = o->GetItem();

    if (lowerPass && !o->UpdateDisplay()) {
        // A sawdust or small smoke that has run out is drawn no more; the
        // world tick takes it out of the world by the game's clock.
        if (o->Type == ObjectTypeId::Sawdust || o->Type == ObjectTypeId::SmallSmoke) return false;
        if (o->Type != ObjectTypeId::LyingItem && o->Type != ObjectTypeId::ArtlessProjectile) return false;
    }
    if (o->Type == ObjectTypeId::Lightning) {
        // The column is not split at a surface, so one pass queues it and the other leaves it out.
        // It is handled before the fog test, which therefore does not apply to it.
        if (!lowerPass) QueueLightning(o);
        return true;
    }
    if (const HexCell* cell = CellOf(*o); cell && cell->LocalFog() == 0) return false;
    const int32_t* box = o->ScreenRect;
    if (o->Type == ObjectTypeId::LyingItem || o->Type == ObjectTypeId::ArtlessProjectile) {
        // These two types have no strips of their own here; the attachments are all there is to
        // draw.
        QueueObjectAttachments(o, lowerPass, false, box);
        QueueObjectAttachments(o, lowerPass, true, box);
        return true;
    }

    int32_t base = o->Images[0];
    if (o->Type == ObjectTypeId::Sawdust) {
        const Gamestate* state = GetGamestate();
        const uint32_t subStep = state ? state->subStep : 0, tick = state ? state->tick : 0;
        const uint32_t count = type->Animations[IdIndex(ObjectState::None)].Frames;
        // Each tick adds 8, half the sub-steps are added, and a quarter of the sum is the step, so
        // it advances twice per tick. Three ticks after creation with subStep 6, (3 + 24) / 4
        // gives step 6.
        const uint32_t step = (subStep / 2 + (tick - uint32_t(o->CreationTick)) * 8) / 4;
        // A sawdust animation without frames stays on its first.
        base = count == 0 ? 0 : int32_t(step % count) * type->FrameStride;
    }
    // A negative image means there is nothing to show, attachments included.
    if (base < 0) return false;
    QueueObjectAttachments(companion ? companion : o, lowerPass, false, box);
    if (companion) {
        base = o->Images[companion->Type == ObjectTypeId::FirstCompanion ? 1 : 2];
        if (base < 0) return false;
    }

    // `first` and `end` count strips from `base`, with `end` exclusive.
    int32_t first = 0, end = type->FrameStride;
    int32_t depth = o->LiquidDepth;
    // LiquidDepth is used as a number of strips; types with a FrameTicks of 8 need half as many
    // for the same depth.
    if (type->FrameTicks == 8) depth /= 2;
    int32_t x = o->ScreenPos[0], y = o->ScreenPos[1];
    // A SequenceLength of -1 means no sequence. Otherwise the sequence replaces the full strip
    // range and shifts the position, but only for these structures or an object with a condition.
    if (o->SequenceLength != -1 && (category == ObjectCategory::Temple || category == ObjectCategory::Altar || category == ObjectCategory::TotemPole || o->HasCondition())) {
        first = o->SequenceFrame, end = o->SequenceLength;
        x += o->SequenceOffsetX, y += o->SequenceOffset;
    }
    // Splits the range so that no strip falls into both passes: 8 strips at depth 3 give 0 to 2 to
    // the lower pass and 3 to 7 to the upper.
    if (lowerPass) end = std::min(end, depth);
    else first = std::max(first, depth);
    if (o->Type == ObjectTypeId::Geyser || o->Type == ObjectTypeId::LavaGeyser) {
        // Geysers stand whole above any surface.
        if (lowerPass) return true;
        first = 0, end = type->FrameStride, depth = 0;
    }
    // Nothing of the sprite lies in this pass. A temple still gets its front attachments in the
    // upper pass, so its flames do not depend on visible strips.
    if (end <= first) {
        if (!companion && !lowerPass && category == ObjectCategory::Temple) QueueObjectAttachments(o, lowerPass, true, box);
        return false;
    }

    // Colours: owner, age, status and the item or material.
    int32_t variant3 = o->GetStatusCode() == 255 ? -1 : o->GetStatusCode();
    const int32_t lastOwner = o->GetLastOwner();
    int32_t variant1 = lastOwner, variant5 = lastOwner;
    int32_t variant2 = o->GetAgeGroup();
    // Types with Sex 2 use the age groups four rows further on: age group 2 becomes 6. The -1 for
    // "none" must stay as it is.
    if (variant2 != -1 && type->TypeFlags.Sex == 2) variant2 += 4;
    int32_t variant4 = -1;
    uint32_t flags = 0;
    bool markDirty = false;
    // Relies on the item kinds from WaterBucket to TRexEgg being consecutive; the distance from
    // the first is the colour variant.
    if (item >= ItemKind::WaterBucket && item <= ItemKind::TRexEgg) {
        variant4 = item - ToUnderlying(ItemKind::WaterBucket);
    } else if (item == ItemKind::SpearAndShield || item == ItemKind::AxeAndShield || item == ItemKind::SwordAndShield || o->Type == ObjectTypeId::Crystal147) {
        if (lastOwner >= 0 && ReligionOf(lastOwner) >= 0) variant4 = ReligionOf(lastOwner) + 18;
    } else if (item == ItemKind::Torch) {
        // A torch's flame cycles its colours every frame.
        variant4 = 25 + int32_t((AnimationClock() + uint32_t(o->Id)) % 32);
        // The colour changes although nothing moves, so the box has to be marked or the flame
        // would stay as it was last painted.
        markDirty = true;
    }
    // Splashes and droplets replace the bucket's own variant with a separate range that starts at
    // 21.
    if ((o->Type == ObjectTypeId::Splash || o->Type == ObjectTypeId::WaterDroplet) && item >= ItemKind::WaterBucket && item <= ItemKind::TarBucket) variant4 = 21 + (item - ToUnderlying(ItemKind::WaterBucket));
    // Players other than the last owner see a plain Stone. `item` itself is changed, so every
    // later test in this method treats it as one too.
    if (item == ItemKind::MagicStone && lastOwner != LocalPlayer()) item = ToUnderlying(ItemKind::Stone), variant4 = 7;
    if (o->IsMarked()) {
        if (category == ObjectCategory::Saurian) variant5 = 9;
        else variant1 = 9;
    }
    const int32_t decay = o->GetCorpseAge();
    // A corpse's look overrides the item colours chosen so far. Flag bit 7 is tested after the
    // skeleton case, so its variant 8 also wins for a skeleton, whose variant2 stays -1.
    if (decay != 0) {
        variant4 = 13;
        if (o->Type == ObjectTypeId::Skeleton) variant1 = variant2 = variant3 = variant4 = variant5 = -1;
        if (o->GetFlagBit7()) {
            variant4 = 8;
            if (decay >= 256) flags |= COLOUR_ROW_511;
            if (variant2 != -1) variant2 = 0;
        }
    }
    // The type id doubles as the id of the sprite set. The object's own ScreenRect replaces the
    // default clip box.
    DrawQueue::Args a = ObjectArgs(*o, int16_t(o->Type), x, y, markDirty);
    a.clipLeft = box[0], a.clipTop = box[1], a.clipRight = box[2], a.clipBottom = box[3];
    if (o->Type == ObjectTypeId::Pterodactyl && item >= ItemKind::WaterBucket && item <= ItemKind::TRexEgg) {
        // The carried item hangs below the body.
        DrawQueue::Args held = a;
        // A copy, so the body's arguments stay untouched. It is queued before the body, which is
        // therefore painted over it.
        held.spriteId = int16_t(kItemSpriteBase + item);
        held.y = y + 5;
        held.variant4 = item - ToUnderlying(ItemKind::WaterBucket);
        held.occlusionOption = !lowerPass;
        held.firstFrame = 0;
        held.endFrame = HexMap::ItemRecord(item).ItemFrames;
        viewClip.queue.Add(held);
    }
    if (o->Type == ObjectTypeId::Crystal147) {
        variant4 = lastOwner > 0 && ReligionOf(lastOwner) >= 0 ? ReligionOf(lastOwner) + 18 : -1;
        // Undoes the choices above, so only the owner's religion can colour the crystal.
        variant1 = variant2 = variant3 = variant5 = -1;
        flags = 0;
    }
    if (o->Type == ObjectTypeId::SmallPuff) {
        // A puff from a poison bucket is drawn in its own row regardless of the blood setting; any
        // other puff is dropped when blood is off.
        if (item == ItemKind::PoisonBucket) flags = COLOUR_ROW_510;
        else if (!GetShellLink().BloodEnabled()) return true;
    }
    if (category == ObjectCategory::Cistern) {
        variant1 = -1;
        // The variants do not follow the order of the types: the second cistern type uses 2 and
        // the third uses 1.
        const int32_t cistern[4] = {0, 2, 1, 3};
        variant4 = o->Type >= ObjectTypeId::WaterCistern && o->Type <= ObjectTypeId::TarCistern
                       ? cistern[o->Type - IdIndex(ObjectTypeId::WaterCistern)]
                       : -1;
    }
    // Set after the cases that assign or clear `flags`, so none of them can wipe it out.
    if (o->IsPetrified()) flags |= COLOUR_TRIBE_ROW;  // petrified: monochrome
    a.variant1 = variant1, a.variant2 = variant2, a.variant3 = variant3, a.variant4 = variant4, a.variant5 = variant5;
    a.colourFlags = flags;
    a.mirror = o->GetFlagBit20();
    a.occlusionOption = !lowerPass;

    // The ranges share `a`: a colour flag added between two calls affects only the later range.
    auto queueRange = [&](int32_t from, int32_t to) {
        a.firstFrame = from, a.endFrame = to;
        viewClip.queue.Add(a);
    };
    if (lowerPass) {
        // Only the lower pass hands over the depth and the liquid; without a liquid the kind is
        // passed as -1.
        QueueStrips(a, base, first, end, true, depth, o->LiquidKind == LiquidType::None ? LiquidType(-1) : o->LiquidKind);
    } else if (o->IsTarred() && decay == 0) {
        // The strip where tar begins or ends, 16 units up: FrameTicks 8 puts it 2 strips above
        // `base`, 4 puts it 4 above. The max keeps a zero from dividing.
        const int32_t m = base + 16 / std::max<int32_t>(type->FrameTicks, 1);
        // A fully coated object is flat throughout. With GetTarred the strips from m upwards are
        // flat, otherwise those below m. The flag cannot be taken back, so the clean part is
        // queued first in both cases.
        if (o->GetTarCoated()) {
            a.colourFlags |= COLOUR_CREATURE_FLAT_ROW;
            queueRange(base + first, base + end);
        } else if (o->GetTarred()) {
            queueRange(base + first, m);
            a.colourFlags |= COLOUR_CREATURE_FLAT_ROW;
            queueRange(m, base + end);
        } else {
            queueRange(m, base + end);
            a.colourFlags |= COLOUR_CREATURE_FLAT_ROW;
            queueRange(base + first, m);
        }
    } else {
        queueRange(base + first, base + end);
    }
    QueueObjectAttachments(companion ? companion : o, lowerPass, true, box);
    return true;
}

// Stacks single frames upwards from the strike point, from the last frame down to 0, each one
// frame height above the one before. From y = 400 with height 100 and n = 5 the pieces stand at
// 400, 300, 200, 100 and 0, and there the loop ends.
void DisplayManager::QueueLightning(BaseObject* o)
{
    const ObjectType* type = o->TypeRecord();
    if (!type) return;
    const int32_t x = o->ScreenPos[0] + type->DrawOffsetX;
    int32_t y = o->ScreenPos[1] + type->DrawOffsetY;
    // A strike point above or below the view draws nothing, even if part of the column would reach
    // into it.
    if (y < 16 || y >= 464) return;
    const SpriteSlot* slot = Slot(o->Type);
    const int32_t h = slot && slot->frameCount > 0 ? slot->GetFrameRect(0).height : 0;
    const int32_t n = type->Animations[IdIndex(ObjectState::None)].Frames;
    for (int32_t k = n; k >= 0; --k) {
        const SpriteFrameRect f = slot ? slot->GetFrameRect(uint32_t(k)) : SpriteFrameRect{};
        DrawQueue::Args a = ObjectArgs(*o, int16_t(o->Type), x, y, true);
        // Each piece gets the rectangle of its own frame as clip box, since the object's box does
        // not follow the column upwards.
        a.clipLeft = x + f.x, a.clipTop = y + f.y, a.clipRight = x + f.x + f.width, a.clipBottom = y + f.y + f.height;
        a.firstFrame = k, a.endFrame = k + 1;
        viewClip.queue.Add(a);
        if (y < 16) break;
        y -= h;
    }
}

// Called before the sprite with `front` false and after it with `front` true. The call for behind
// queues only wound overlays; flames, items, loop flames and signs belong to the front.
void DisplayManager::QueueObjectAttachments(BaseObject* object, bool lowerPass, bool front, const int32_t* box)
{
    (void)box;
    BaseObject* o = object;
    BaseObject* companion = nullptr;
    if (IsCompanion(*o)) {
        if (!o->LinkedObject) return;
        companion = o;
        o = o->LinkedObject;
    }
    if (o->IsOffScreen() || o->Images[0] < 0) return;
    int32_t rect[4];
    o->GetSpriteRect(rect);
    // Wound offsets count from the middle of the sprite's lower edge.
    const int32_t centreX = (rect[0] + rect[2]) >> 1, bottom = rect[3];
    const int32_t category = o->GetCategory();

    if (front && (o->Type == ObjectTypeId::Sawdust || o->Type == ObjectTypeId::LyingItem)) QueueLyingItem(o, lowerPass);
    if (front) {
        if (o->Type == ObjectTypeId::Arrow) {
            if (o->GetPoisonLevel() == 0 && o->IsBurning()) QueueArrowFlame(o, true);
        } else if (!lowerPass && (o->IsBurning() || o->IsEnraged())) {
            QueueObjectFlames(o, true);
        }
    }

    if (category != ObjectCategory::Other) {
        const bool green = BleedsGreen(category);
        const bool blood = GetShellLink().BloodEnabled();
        uint8_t cursor = 0, frame = 0;
        int32_t dx = 0, dy = 0;
        // `cursor` starts at 0 and carries the position from call to call; an answer of 0 ends the
        // list, and answers other than 1 are passed over.
        for (int32_t answer; (answer = o->GetNextOverlay(cursor, frame, dx, dy, front)) != 0;) {
            if (answer != 1 || (!green && !blood)) continue;
            DrawQueue::Args a = ObjectArgs(*o, kBloodSprite, centreX + dx, bottom + dy, true);
            a.firstFrame = frame, a.endFrame = frame + 1;
            if (green) a.colourFlags = COLOUR_ROW_508;
            viewClip.queue.Add(a);
        }
    }

    if (front && !companion &&
        (o->Type == ObjectTypeId::ArtlessProjectile || (IsStructureCategory(category) && o->Type != ObjectTypeId::Catapult)))
        QueueHeldItem(o, lowerPass);
    if (lowerPass || !front) return;

    const int32_t loop = o->GetLoopFrame();
    // A temple's loop flame is left to the call made for its first companion; the temple's own
    // call skips it.
    if (loop != -1 && (companion ? companion->Type == ObjectTypeId::FirstCompanion : category != ObjectCategory::Temple)) {
        DrawQueue::Args a = ObjectArgs(*o, kLoopFlameSprite, o->ScreenPos[0], o->ScreenPos[1], true);
        a.firstFrame = loop, a.endFrame = loop + 1;
        viewClip.queue.Add(a);
    }
    // A signpost showing image 0 also carries the icon of the planned building. An invalid type or
    // a negative icon number means no sign.
    if (o->Type == ObjectTypeId::Signpost && o->Images[0] == 0) {
        const ObjectTypeTable* types = GetObjectTypeTable();
        const int32_t planned = o->GetBuildType();
        if (!types || !ObjectTypeTable::IsValidType(planned)) return;
        const int32_t icon = types->Type(planned).SiteIconFrame;
        if (icon < 0) return;
        const SpriteSlot* slot = Slot(kSignIconSprite);
        const std::array<int32_t, 4> B = slot ? slot->bounds : std::array<int32_t, 4>{};
        // Centres the icon over the post: with bounds starting at 0 and a third value of 20 it
        // moves 10 pixels left.
        const int32_t x = o->ScreenPos[0] - (B[0] + B[2] / 2), y = o->ScreenPos[1] - 30;
        DrawQueue::Args a = ObjectArgs(*o, kSignIconSprite, x, y, false);
        a.firstFrame = icon, a.endFrame = icon + 1;
        viewClip.queue.Add(a);
    }
}

// Draws the item recorded in the object's ItemCell, split at the surface of the cell it lies on.
// The four words are put into a temporary HexCell so that the cell's own accessors can read item
// and state.
bool DisplayManager::QueueLyingItem(BaseObject* o, bool lowerPass)
{
    HexCell image;
    image.w0 = o->ItemCell[0], image.w1 = o->ItemCell[1], image.w2 = o->ItemCell[2], image.w3 = o->ItemCell[3];
    const int32_t k = image.Item();
    int32_t first = o->SequenceFrame, end = o->SequenceLength;
    // Without a sequence all of the item's frames are used.
    if (end == -1) first = 0, end = HexMap::ItemRecord(k).ItemFrames;
    const HexMap* map = GetHexMap();
    const HexCell* cell = CellOf(*o);
    if (!cell) return false;
    // How many strips stand in liquid, at four levels to a strip. Liquid level 22 over height 10
    // gives 5 - 2 = 3, so strips 0 to 2 go to the lower pass.
    const int32_t s = cell->LiquidLevel() / 4 - cell->Height() / 4;
    if (lowerPass) end = std::min(end, s);
    else first = std::max(first, s);
    if (end < first) return false;
    uint32_t flags = 0;
    // The state flags add up here; where several are set, the order in ChooseRequestColourRow
    // decides which colour is used.
    if (image.Burnt() || image.Burning()) flags |= COLOUR_STRUCTURE_ROW;
    if (image.Poisoned()) flags |= COLOUR_FADED_ROW;
    if (image.Tarred()) flags |= COLOUR_STRUCTURE_FLAT_ROW;
    DrawQueue::Args a = ObjectArgs(*o, int16_t(kItemSpriteBase + k), o->ScreenPos[0] + o->SequenceOffsetX,
                                   o->ScreenPos[1] + o->SequenceOffset, true);
    a.colourFlags = flags;
    QueueStrips(a, map->GetItemFrame(&image), first, end, lowerPass, s, cell->Liquid());
    return true;
}

// Spreads flames over the sprite's bounds on a grid walked from the lower right, leftwards and
// then up. Each grid place has one bit in the 64-bit display mask and burns only when that bit is
// set.
bool DisplayManager::QueueObjectFlames(BaseObject* o, bool front)
{
    if (o->Type == ObjectTypeId::LavaRock || o->Type == ObjectTypeId::Fireball || o->Type == ObjectTypeId::Fire || o->Type == ObjectTypeId::FinalizedOnly151 ||
        o->Type == ObjectTypeId::FinalizedOnly152)
        return true;
    const uint32_t mask[2] = {uint32_t(o->GetDisplayValue(0)), uint32_t(o->GetDisplayValue(1))};
    if (mask[0] == 0 && mask[1] == 0) return true;
    if (!front) return true;
    const SpriteSlot* fire = Slot(kFireSprite);
    const std::array<int32_t, 4> B = fire ? fire->bounds : std::array<int32_t, 4>{};
    int32_t referenceId, size;
    if (o->Type == ObjectTypeId::LyingItem) {
        const int32_t k = int32_t((o->ItemCell[1] >> 14) & 0x7F);
        if (k == 0) return true;
        referenceId = kItemSpriteBase + k;
        // The item records keep no flame size of their own: the item's
        // footprint radius stands for it.
        size = HexMap::ItemRecord(k).ItemRadius;
    } else {
        referenceId = o->Type;
        // An enraged object burns one size larger than its footprint.
        size = o->GetFootprintRadius() + (o->IsEnraged() ? 1 : 0);
    }
    const SpriteSlot* reference = Slot(referenceId);
    const std::array<int32_t, 4> R = reference ? reference->bounds : std::array<int32_t, 4>{};
    // The flames come in three sizes of 8 frames each: size 2 uses frames 8 to 15, anything larger
    // 16 to 23.
    const int32_t sizeOffset = size <= 1 ? 0 : size == 2 ? 8 : 16;
    int32_t f = int32_t((AnimationClock() / 4) % 8) + sizeOffset;
    // An eighth of the bounds, but at least 5 and 3 pixels: a width of 64 gives 8, a width of 24
    // gives 5. The minimum also keeps the loops moving when the bounds are empty.
    const int32_t columnStep = std::max(5, (R[2] - R[0]) >> 3), rowStep = std::max(3, (R[3] - R[1]) >> 3);
    const int32_t X = o->ScreenPos[0], Y = o->ScreenPos[1];
    // The whole burning area plus a flame's extent is marked once, which is why the single flames
    // below are queued without marking.
    viewClip.grid.MarkDirty(X + R[0] - B[2], Y + R[1] - B[3], X + R[2] + B[2], Y + R[3] + B[3], false);
    int32_t n = 0;
    for (int32_t y = R[3] - 1; y >= R[1] + 1 && n < 64; y -= rowStep) {
        for (int32_t x = R[2] - 1; x >= R[0] + 1 && n < 64; x -= columnStep) {
            // Place 37 is bit 5 of the second word. The limit of 64 in both loops keeps the index
            // inside the mask.
            if ((mask[n / 32] >> (n % 32)) & 1u) {
                // Breaks up the regular grid: the row shifts flames sideways by -3 to 4 pixels,
                // and odd places are raised by half a row.
                const int32_t j = (y & 7) - 3, l = (n & 1) ? rowStep / 2 : 0;
                DrawQueue::Args a = ObjectArgs(*o, kFireSprite, x + X + j, y - l + Y, false);
                a.firstFrame = f, a.endFrame = f + 1;
                // One row further on than the object itself in the terrain test.
                a.occlusionRow = WorldRow(*o) + 1;
                viewClip.queue.Add(a);
            }
            // Moves on 5 frames, so neighbours flicker out of step: 2, 7, 4. Taking the remainder
            // before adding the offset keeps the frame within its size.
            f = ((f + 5) % 8) + sizeOffset;
            // Counts unlit places too; otherwise bits and places would no longer match.
            ++n;
        }
    }
    return true;
}

// Puts one flame on the arrow's tip, taken as a corner of the current frame's rectangle picked by
// facing: up to 3 lower right, 4 to 6 upper right, 7 to 9 lower left, from 10 upper left.
void DisplayManager::QueueArrowFlame(BaseObject* o, bool flag)
{
    if (!flag) return;
    const SpriteSlot* slot = Slot(o->Type);
    // Without the arrow's frame there is no tip to put the flame on.
    if (!slot || o->Images[0] < 0 || !slot->GetFrame(uint32_t(o->Images[0]))) return;
    const SpriteFrameRect f = slot->GetFrameRect(uint32_t(o->Images[0]));
    const int32_t left = o->ScreenPos[0] + f.x, top = o->ScreenPos[1] + f.y;
    const int32_t right = left + f.width, bottom = top + f.height;
    const int32_t facing = o->GetFacing();
    int32_t x = right, y = bottom;
    if (facing >= 4 && facing <= 6) x = right, y = top;
    else if (facing >= 7 && facing <= 9) x = left, y = bottom;
    else if (facing >= 10) x = left, y = top;
    DrawQueue::Args a = ObjectArgs(*o, kFireSprite, x, y, true);
    // The id shifts the phase, so arrows side by side do not flicker together.
    a.firstFrame = int32_t((AnimationClock() + uint32_t(o->Id)) % 8);
    a.endFrame = a.firstFrame + 1;
    viewClip.queue.Add(a);
}

// Works like QueueLyingItem, but measures the surface from the object's own level instead of the
// ground.
void DisplayManager::QueueHeldItem(BaseObject* o, bool lowerPass)
{
    const int32_t k = o->GetItem();
    const HexCell* cell = CellOf(*o);
    if (k == 0 || !cell) return;
    // Negative when the object is above the surface: liquid 8 and level 20 give 2 - 5 = -3. The
    // upper pass then starts at 0 and the lower pass gives up.
    const int32_t s = cell->LiquidLevel() / 4 - o->HexPosition.level / 4;
    const int32_t n = HexMap::ItemRecord(k).ItemFrames;
    int32_t first, end;
    if (!lowerPass) {
        first = std::max(0, s), end = n;
        if (n < first) return;
    } else {
        first = 0, end = std::min(n, s);
        if (end < 0) return;
    }
    DrawQueue::Args a = BoxArgs(kItemSpriteBase + k, o->ScreenPos[0], o->ScreenPos[1], false);
    if (k >= 13 && k <= 30) a.variant4 = k - 13;
    const int32_t c = o->HexPosition.col, r = o->HexPosition.row;
    // BoxArgs knows no object, so the row is worked out from the hex: column 3, row 2 gives 24 + 6
    // = 30.
    a.occlusionRow = 12 * r + ((c & 1) ? 6 : 0);
    QueueStrips(a, 0, first, end, lowerPass, s, cell->Liquid());
}

// Queues the ground marks of every object in the visible box. A companion is passed on as its
// holder plus a slot number, so its shadow comes from the holder's images.
void DisplayManager::QueueShadows()
{
    if (!ShadowsWanted()) return;
    Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!state || !state->drawList || !map || !map->cells) return;
    const int32_t* box = visibleWorldBox;
    for (BaseObject* o = state->drawList->FindObjectAt(nullptr, box[0], box[1], box[2], box[3]); o;
         o = state->drawList->FindObjectAt(o, box[0], box[1], box[2], box[3])) {
        BaseObject* holder = o;
        int32_t companionSlot = 0;
        if (IsCompanion(*o)) {
            if (!o->LinkedObject) continue;
            holder = o->LinkedObject;
            companionSlot = o->Type == ObjectTypeId::FirstCompanion ? 1 : 2;
        }
        QueueShadowOf(*holder, companionSlot);
    }
}

// Queues either a blood pool or a shadow. The corpse branch returns on every path, so a corpse
// that enters it never gets a shadow as well.
void DisplayManager::QueueShadowOf(BaseObject& o, int32_t companionSlot)
{
    const HexCell* cell = CellOf(o);
    const ObjectType* type = o.TypeRecord();
    if (o.GetFlagBit15() || !cell || !type) return;
    // An object below the liquid surface, or on a cell with a local fog value of 0, leaves no
    // mark.
    if (cell->LiquidLevel() > o.HexPosition.level || cell->LocalFog() == 0) return;
    if (o.HasCondition() && o.SequenceLength != -1) return;
    const int32_t decay = o.GetCorpseAge();
    if (type->TypeFlags.LeavesCorpse && decay != 0) {
        if (!o.GetFlagBit6() || o.IsPetrified() || o.Type == ObjectTypeId::TRex || o.Type == ObjectTypeId::DecayingTRex || o.Type == ObjectTypeId::TRexSkeleton || decay > 128)
            return;
        // A fresh corpse gets its pool only once its animation stands on the last frame. The
        // remainder keeps the state inside the animation array.
        if (decay < 64) {
            const int32_t frames = type->Animations[o.GetState(false) % kAnimationCount].Frames;
            if (int32_t(o.Drawn.frame) != frames - 1) return;
        }
        const bool green = BleedsGreen(type->Category);
        if (!green && !GetShellLink().BloodEnabled()) return;
        // The pool grows one frame every two steps of age: age 10 gives frame 5 and 29 gives 14.
        // It holds 14 up to 64 and shows 15 until the limit of 128 above.
        const int32_t frame = decay < 30 ? decay / 2 : decay <= 64 ? 14 : 15;
        // Marked dirty only at even ages below 30, exactly when the frame number changes. The
        // third ScreenPos value is the y used for ground marks.
        DrawQueue::Args a = ObjectArgs(o, kBloodPoolSprite, o.ScreenPos[0], o.ScreenPos[2], decay < 30 && decay % 2 == 0);
        a.clipLeft = o.ExtraSetRect[0], a.clipTop = o.ExtraSetRect[1];
        a.clipRight = o.ExtraSetRect[2], a.clipBottom = o.ExtraSetRect[3];
        a.firstFrame = frame, a.endFrame = frame + 1;
        if (green) a.colourFlags = COLOUR_ROW_509;
        viewClip.queue.Add(a);
        return;
    }
    int32_t frame;
    int16_t sprite = int16_t(o.Type);
    bool itemShadow = false;
    if (o.GetLastOwner() >= 0) {
        // Image 3 is the object's own shadow; 4 and 5 belong to the first and second companion.
        frame = o.Images[3 + companionSlot];
    } else if (o.Type == ObjectTypeId::ArtlessProjectile) {
        const int32_t k = o.GetItem();
        // These items, and those whose record has no ItemMark, cast no shadow.
        if (k >= 60 || k == 25 || k == 0 || HexMap::ItemRecord(k).ItemMark == 0) return;
        // The shadow image of the item's first look.
        HexCell look{};
        look.SetItemBits(k);
        frame = GetHexMap()->GetItemSecondFrame(&look);
        sprite = int16_t(kItemSpriteBase + k);
        itemShadow = true;
    } else {
        frame = o.Images[3];
    }
    if (frame < 0 || o.IsOffScreen()) return;
    DrawQueue::Args a = itemShadow ? BoxArgs(sprite, o.ScreenPos[0], o.ScreenPos[2], true)
                                   : ObjectArgs(o, sprite, o.ScreenPos[0], o.ScreenPos[2], false);
    if (!itemShadow) {
        // ExtraSetRect belongs to the object's own shadow image; an item's shadow keeps the box
        // that BoxArgs worked out.
        a.clipLeft = o.ExtraSetRect[0], a.clipTop = o.ExtraSetRect[1];
        a.clipRight = o.ExtraSetRect[2], a.clipBottom = o.ExtraSetRect[3];
    }
    // Needed for the item shadow, whose arguments come from BoxArgs without the object's row and
    // side.
    a.occlusionRow = WorldRow(o);
    a.occlusionSide = o.GetHalfHexFlag() ? 1 : 0;
    a.firstFrame = frame, a.endFrame = frame + 1;
    viewClip.queue.Add(a);
}
