// The display update of a game object: due test, scroll shifts, erasing,
// animation frames, screen position, sprite images and rectangles, dirty
// marks; hit overlays, the sprite rectangle and the on-screen test.
//
// Runs on the window thread while the game thread waits for its frame. It
// writes only display fields (the screen fields, the images, the display
// times, the frame timer and the display-owned `Drawn` state) and starts no
// simulation change: the action of a stepping walk and the boomerang's
// direction are the movement code's to set, and the sound handle is only
// ever stopped here (a death sound restarts through the game thread's own
// looped-sound pass).
#include "objects/base_object.h"

#include <algorithm>
#include <vector>

#include "core/game_random.h"
#include "map/hex_map.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "world/display_link.h"
#include "world/gamestate.h"
#include "world/shell_link.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/tribe.h"

namespace {

// UpdateDisplay drives the work: it tests whether the object is due, shifts the old rectangles by
// the scroll, lets AdvanceAnimation choose frame and world position, projects that to the screen
// and has the image functions turn the frame into image numbers. Old and new rectangles are marked
// around these steps, so the previous position and images are saved first. Catch-up stepping
// measures from LastDisplayTime, which is therefore set to the current clock only after the
// animation has run. GetSpriteRect and IsOnScreen use the stored results between updates.
constexpr uint32_t kOnScreenWindow = 32;

// The clocks of the frame being drawn.
struct Clocks {
    uint32_t now = 0;        // display clock
    uint32_t lastFull = 0;   // clock of the last full frame
    bool intermediate = false;
    uint32_t passes = 0;     // smooth-scroll pass count
};

// Without a game state all clocks stay 0; outside the editor the due test in UpdateDisplay then
// finds nothing to do.
Clocks ReadClocks()
{
    Clocks c;
    if (const Gamestate* state = GetGamestate()) {
        c.now = state->animStep;
        c.lastFull = state->stillAnimStep;
        c.intermediate = state->scrollingFrame != 0;
        // A negative count becomes 0; cast directly it would turn into a huge pass number and make
        // objects look as if they had missed passes.
        c.passes = uint32_t(std::max(state->rerenderCount, 0));
    }
    return c;
}

// A step direction 0..5, or -1 when it is none or not valid.
int32_t DirectionOf(const HexDirection& d)
{
    return d.valid && d.dir >= 0 && d.dir <= 5 ? d.dir : -1;
}

// Answers -1 both without a map and without a valid wind, so callers need only one test.
int32_t WindDirection()
{
    const HexMap* map = GetHexMap();
    return map ? DirectionOf(map->GetWind()) : -1;
}

// Subtracts because the scroll moves the view, not the object: after a scroll of 8 to the right, a
// left edge at 100 lies at 92. The order is left, top, right, bottom.
void Shift(int32_t rect[4], int32_t dx, int32_t dy)
{
    rect[0] -= dx, rect[2] -= dx;
    rect[1] -= dy, rect[3] -= dy;
}

void Mark(const int32_t rect[4], bool overlay)
{
    GetDisplayLink().MarkDirtyRect(rect[0], rect[1], rect[2], rect[3], overlay);
}

// The animation record `index` of the object's type, or null.
const AnimationRecord* Record(const ObjectType* type, int index)
{
    return type && index >= 0 && index < kAnimationCount ? &type->Animations[index] : nullptr;
}

// What the animation step hands back to the display update.
struct AnimationResult {
    WorldPos position;
    // When true, UpdateDisplay clears FrameTimer after the animation. Catch-up stepping sets it to
    // false so that the time left below one step counts towards the next update.
    bool resetTimer = true;
    // Set by the small smoke and the sawdust when they have run out. UpdateDisplay then returns
    // false, its only false result, before it computes a position or images.
    bool gone = false;
};

}  // namespace

// ---- frame steps ----

void BaseObject::StepFrame()
{
    // A petrified object keeps its frame, while CatchUp still uses up the time, so no backlog of
    // steps runs off afterwards.
    if (IsPetrified()) return;
    const AnimationRecord* a = Record(TypeRecord(), GetState(false));
    const int32_t n = a ? a->Frames : 0;
    if (n <= 0) {
        Drawn.frame = 0;
        return;
    }
    // Signed arithmetic matters here: a step of -1 from frame 0 gives -1, which the modes below
    // recognise as running off the start.
    int32_t f = int32_t(Drawn.frame) + Drawn.frameStep;
    switch (a->StepMode) {
    case 0: return;
    // Wraps at both ends: with 5 frames, 4 goes on to 0, and backwards 0 goes to 4.
    case 1: f = f < 0 ? n - 1 : f >= n ? 0 : f; break;
    case 2:
        // Swings back and forth without showing an end frame twice: with 4 frames, 3 is followed
        // by 2 and the step becomes -1. The min and max keep a single-frame animation at 0.
        if (f < 0) f = std::min(1, n - 1), Drawn.frameStep = 1;
        else if (f >= n) f = std::max(n - 2, 0), Drawn.frameStep = -1;
        break;
    case 3: f = std::clamp(f, 0, n - 1); break;
    case 4:
        // Draws again while the result equals the current frame. The limit of ten is needed for a
        // single-frame animation, where no different frame exists.
        for (int draw = 0; draw < 10; ++draw) {
            f = LocalRandom(0, n - 1);
            if (f != Drawn.frame) break;
        }
        break;
    // Frames 0 and 1 are a lead-in that forward play shows once: with 6 frames, 5 is followed by
    // 2. With fewer than three frames the last one repeats.
    case 5: f = f < 0 ? n - 1 : f >= n ? std::min(2, n - 1) : f; break;
    default: f = 0; break;
    }
    Drawn.frame = uint8_t(f);
}

// ---- images ----

int32_t BaseObject::GetFrameStride() const
{
    const ObjectType* type = TypeRecord();
    return type ? type->FrameStride : 0;
}

// Gives -1 when the type has no loop or the object is not in use. Otherwise the frame follows the
// display clock, one frame per 8 units: start 10, length 4 and clock 50 give 50 / 8 = 6, 6 % 4 =
// 2, so frame 12.
int32_t BaseObject::GetLoopFrame()
{
    const ObjectType* type = TypeRecord();
    if (!type || type->LoopLength == 0 || GetAction() != ObjectState::InUse) return -1;
    return int32_t(type->LoopStartFrame) + int32_t((objctx::DisplayClock() / 8) % type->LoopLength);
}

// Rebuilds the mirror flag and the sprite's two image numbers, slot 0 and its extra-set partner in
// slot 3, from the frame in Drawn. It therefore has to run after the animation step.
void BaseObject::ComputeImages()
{
    ObjectFlags &= ~kObjMirrored;
    const ObjectType* type = TypeRecord();
    const AnimationRecord* a = Record(type, GetState(false));
    if (!type || !a) {
        Images[0] = Images[3] = -1;
        return;
    }
    const int32_t frames = a->Frames, facings = a->Facings, stride = type->FrameStride;
    // The frame may stem from a longer animation of another state; left as it is, it would reach
    // into the images of the next facing.
    if (Drawn.frame >= frames) Drawn.frame = 0;
    // Each item has a full block of frames times facings: item index 2 with 4 frames, 6 facings
    // and stride 1 starts 48 images further on.
    int32_t base = int32_t(a->FirstImage) + GetItemAnimationIndex() * (frames * facings) * stride;
    if (type->ArtFlags.HasExtraSet) base += 1;

    int32_t f = 0, m = -1;
    if (facings > 1) {
        if (facings == 7) {
            f = WindDirection();
            Drawn.facing = -1;
        } else if (facings == 12) {
            // The simulation's facing, else the one the display chose.
            f = GetFacing();
            if (f < 0) f = Drawn.facing;
            if (f < 0) {
                const int32_t d = DirectionOf(GetStep());
                // Six step directions map to the even ones of twelve facings, so direction 4
                // becomes 8. The -2 stays negative and ends up as facing 0 below.
                f = d < 0 ? -2 : 2 * d;
                // Kept so that the object goes on looking this way once its step direction is
                // gone; the next call finds it before it asks for the step.
                Drawn.facing = int8_t(f >= 0 ? f : -1);
            }
        } else {
            f = DirectionOf(GetStep());
            Drawn.facing = -1;
        }
        if (type->ArtFlags.MirrorFacings && (f == 4 || f == 5)) {
            // Directions 4 and 5 have no art of their own and borrow that of 2 and 1, to be drawn
            // flipped. Only slot 0 uses this; the extra set below still goes by the real direction
            // in f.
            m = f == 4 ? 2 : 1;
            ObjectFlags |= kObjMirrored;
        } else if (type->ArtFlags.Flag3 && (facings == 6 || facings == 12)) {
            const int32_t half = facings / 2;
            // Turns the art by half a circle: of 12 facings, 2 becomes 8 and 9 becomes 3. Without
            // a direction, facing 0 is used.
            f = f < 0 ? 0 : f < half ? f + half : f - half;
        }
        // Wind art keeps facing 0 for no wind: -1 becomes 0 and direction 3 becomes 4.
        if (facings == 7) f += 1;
        if (f < 0) f = 0;
        // Spreads six directions over fewer facings: with three, directions 0 and 1 give 0, 2 and
        // 3 give 1, 4 and 5 give 2.
        if (facings >= 2 && facings <= 5) f = f * facings / 6;
    }
    // Images are ordered by facing, then frame, then stride. With base 100, 4 frames and stride 2,
    // frame 1 of facing 3 is 100 + 2 + 3 * 4 * 2 = 126.
    Images[0] = Drawn.frame * stride + base + (facings > 1 ? (m >= 0 ? m : f) * frames * stride : 0);
    if (type->ArtFlags.HasExtraSet) {
        // The extra set lies behind all facings of the normal images and has one image per frame,
        // without the stride. With base 101, 4 frames, 6 facings and stride 2 it starts at 149, so
        // frame 1 of facing 3 is 162.
        Images[3] = base + Drawn.frame + frames * facings * stride + (facings > 1 ? f * frames : 0);
        if (IsShrineCategory(type->Category) && SequenceFrame != -1) Images[3] = -1;
    }
}

namespace {

// The frame a layer shows by its rule (-1: the layer shows nothing).
int32_t LayerFrame(BaseObject& o, const ObjectType& type, bool layerB)
{
    const uint32_t c = objctx::DisplayClock();
    const uint8_t state = o.GetState(false);
    const bool standing = state == ObjectState::Finished || state == ObjectState::Damaged;
    if (o.Type == ObjectTypeId::Tower || type.Category == ObjectCategory::Armory) {
        // For these buildings layer A is a still picture that appears only when they are finished
        // or damaged, while a tower's layer B shows in every state.
        if (!layerB) return standing ? 0 : -1;
        if (type.Category != ObjectCategory::Armory) return 0;
        const int32_t n = type.Animations[IdIndex(ObjectState::LayerB)].Frames;
        // Runs on the display clock rather than on Drawn.frame, so the layer moves independently
        // of the body: with 4 frames, clock 50 gives frame 2. Testing n also prevents a modulo by
        // zero.
        return standing && n > 0 ? int32_t((c / 8) % uint32_t(n)) : -1;
    }
    if (type.Category == ObjectCategory::Temple && type.Animations[IdIndex(ObjectState::LayerA)].Frames != 0)
        return state == ObjectState::Finished || o.GetAction() == ObjectState::InUse ? 0 : -1;
    if (o.Type == ObjectTypeId::DeathAltar && type.Animations[IdIndex(ObjectState::LayerA)].Frames != 0 && state != ObjectState::Finished) {
        if (layerB) return 0;
        if (state != ObjectState::InUse) return -1;
        const uint32_t phase = uint32_t(o.GetWorkPhase());
        const int32_t n = type.Animations[IdIndex(ObjectState::LayerA)].Frames;
        // Phases 1 to 3 are animated, and other phases show frame 0. The cast to unsigned turns a
        // negative phase into a large number, which fails the upper limit.
        return phase >= 1 && phase <= 3 && n > 0 ? int32_t((c / 8) % uint32_t(n)) : 0;
    }
    return 0;
}

// Layer A uses slot 1 and animation record 24, layer B slot 2 and record 25, and each extra-set
// image sits three slots further on. Only those two slots are written, so the order of the two
// layer calls does not matter.
void ComputeLayer(BaseObject& o, bool layerB)
{
    const int slot = layerB ? 2 : 1;
    const ObjectType* type = o.TypeRecord();
    if (!type) return;
    const AnimationRecord& a = type->Animations[layerB ? 25 : 24];
    const int32_t frame = LayerFrame(o, *type, layerB);
    if (frame < 0) {
        // Both slots have to be cleared, or a layer that was shown before would stay visible.
        o.Images[slot] = o.Images[slot + 3] = -1;
        return;
    }
    const int32_t frames = a.Frames, facings = a.Facings, stride = type->FrameStride;
    int32_t base = int32_t(a.FirstImage) + o.GetItemAnimationIndex() * (frames * facings) * stride;
    if (type->ArtFlags.HasExtraSet) base += 1;
    int32_t f = 0;
    if (facings > 1) {
        // Layers go by wind or step direction alone; the simulation's facing, the remembered
        // facing and mirroring, which the sprite uses, play no part.
        f = facings == 7 ? WindDirection() : DirectionOf(o.GetStep());
        if (type->Category == ObjectCategory::RockIdol) f = 0;
        if (type->ArtFlags.Flag3) f = f < 0 ? 0 : f < 3 ? f + 3 : f - 3;
        if (facings == 7) f += 1;
        if (f < 0) f = 0;
        if (facings >= 2 && facings <= 5) f = f * facings / 6;
    }
    o.Images[slot] = frame * stride + base + (facings > 1 ? f * frames * stride : 0);
    if (type->ArtFlags.HasExtraSet) {
        o.Images[slot + 3] = base + frame + frames * facings * stride + (facings > 1 ? f * frames : 0);
        if (IsShrineCategory(type->Category) && o.SequenceFrame != -1) o.Images[slot + 3] = -1;
    }
}

}  // namespace

void BaseObject::ComputeLayerAImages() { ComputeLayer(*this, false); }
void BaseObject::ComputeLayerBImages() { ComputeLayer(*this, true); }

// ---- animation ----

namespace {

// Catch-up stepping: the time since the last update in steps of the
// current animation. `hold` ends the stepping (and keeps the timer for the
// next update); `after` runs after each step. A step time of 0 holds.
template <class Hold, class After>
void CatchUp(BaseObject& o, uint32_t now, uint32_t stepTime, bool& resetTimer, Hold hold, After after)
{
    resetTimer = false;
    o.FrameTimer += now - o.LastDisplayTime;
    if (stepTime == 0) return;
    // Runs as many steps as fit and leaves the rest: 50 units at a step time of 16 make three
    // steps and leave 2.
    while (o.FrameTimer >= stepTime) {
        if (hold()) {
            // This makes UpdateDisplay zero the timer, so time spent on a held frame does not pile
            // up into a burst of steps once the hold ends.
            resetTimer = true;
            break;
        }
        o.StepFrame();
        after();
        o.FrameTimer -= stepTime;
        // Throws the remaining time away, which limits this type to one step per update however
        // long the gap was.
        if (o.Type == ObjectTypeId::Crystal147) o.FrameTimer = 0;
    }
}

void CatchUp(BaseObject& o, uint32_t now, uint32_t stepTime, bool& resetTimer)
{
    CatchUp(o, now, stepTime, resetTimer, [] { return false; }, [] {});
}

// Takes over the frame, frame step and step count the simulation set.
void TakeSimulationFrame(BaseObject& o)
{
    auto& d = o.Drawn;
    // Compares with the simulation values last seen, not with the drawn ones. The display steps
    // ahead on its own between changes, and a comparison with the drawn frame would throw it back
    // on each update.
    if (o.Frame != d.seenFrame || o.FrameStep != d.seenFrameStep || o.State != d.seenState) {
        d.frame = o.Frame;
        d.frameStep = o.FrameStep;
    }
    // Taken over separately, so a change of frame or state alone does not disturb the count the
    // display has built up.
    if (o.StepCount != d.seenStepCount) d.stepCount = o.StepCount;
    d.seenFrame = o.Frame, d.seenFrameStep = o.FrameStep, d.seenState = o.State, d.seenStepCount = o.StepCount;
}

// Where the small smoke is drawn when it starts again at its holder.
WorldPos AtHolder(const BaseObject& holder)
{
    WorldPos p = holder.WorldPosition;
    p.y -= 1;
    // Screen height is z divided by 1024, so this lifts the smoke by about 46 pixels above its
    // holder.
    p.z += 48000;
    return p;
}

}  // namespace

namespace {

AnimationResult AdvanceSmallSmoke(BaseObject& o, const Clocks& c)
{
    AnimationResult r;
    BaseObject* holder = o.LinkedObject;
    const ObjectType* type = o.TypeRecord();
    const uint32_t n = type ? type->Animations[IdIndex(ObjectState::None)].Frames : 0;
    // The first update starts from the object's own position; from then on the drifting place
    // lives in Drawn and WorldPosition is left alone.
    if (!o.Drawn.smokePlaced) o.Drawn.smoke = o.WorldPosition, o.Drawn.smokePlaced = true;
    uint32_t frame = (c.now - o.AnimationStart) / 64;
    const uint32_t e = c.now - o.LastDisplayTime;
    // After a gap of more than 16 units the smoke returns to its holder and its place in the cycle
    // is calculated: 10 frames make a cycle of 640, so 1500 units after the start give 220 and
    // frame 3. Without a holder it ends.
    if (e > 16) {
        if (!holder) return r.gone = true, r;
        // The minimum of 1 avoids a modulo by zero when the type is missing or has no frames.
        const uint32_t cycle = (c.now - o.AnimationStart) % std::max<uint32_t>(n * 64, 1);
        frame = cycle / 64;
        // Moves the start to the beginning of the current cycle, so later updates can again derive
        // the frame from the plain age.
        o.AnimationStart = c.now - cycle;
        o.Drawn.smoke = AtHolder(*holder);
    }
    if (frame < n) {
        if (const Gamestate* state = GetGamestate()) {
            o.Drawn.smoke.x += int32_t(e) * state->windX;
            o.Drawn.smoke.y += int32_t(e) * state->windY;
        }
    } else {
        // A finished cycle begins again only while a holder exists; smoke that has lost its holder
        // plays to its end and then goes.
        if (!holder) return r.gone = true, r;
        frame = 0;
        o.AnimationStart = c.now;
        o.Drawn.smoke = AtHolder(*holder);
    }
    o.Drawn.frame = uint8_t(frame);
    r.position = o.Drawn.smoke;
    return r;
}

AnimationResult AdvanceSawdust(BaseObject& o, const Clocks& c)
{
    AnimationResult r;
    r.position = o.WorldPosition;
    const ObjectTypeTable* table = GetObjectTypeTable();
    // The item number occupies bits 14 to 20 of the second cell word. An index beyond the table,
    // or a missing table, counts as variant 0.
    const uint32_t item = (o.ItemCell[1] >> 14) & 0x7F;
    const int32_t s = table && item < uint32_t(kHexItemCount) ? table->HexItem(int(item)).ItemVariant : 0;
    const ObjectType* type = o.TypeRecord();
    // The sequence runs from the sawdust's creation, one frame a tick (16
    // display steps); it is worked out here and kept nowhere, since the
    // simulation takes the sawdust out of the world by its own clock
    // (RetireTimedEffects) and the saved sequence fields are the creation's.
    const uint32_t start = uint32_t(o.CreationClock);
    const uint32_t t = (c.now - start) / 16;
    const int32_t sequenceFrame = int32_t(t) + s;
    // The variant starts the sequence that many ticks ahead: with length 10 and variant 2 it ends
    // when t reaches 11, which is 176 units after creation.
    if (sequenceFrame >= o.SequenceLength + 3) return r.gone = true, r;
    int32_t frame = 0;
    if (c.now > start + 2) {
        // Cycles through frames 1 to 4, changing every 2 units, and plays 4, 5 and 6 in the three
        // closing ticks. Frame 0 shows only for the first 2 units.
        frame = sequenceFrame >= o.SequenceLength ? sequenceFrame - o.SequenceLength + 4 : int32_t((c.now / 2) % 4) + 1;
    }
    o.Drawn.frame = uint8_t(frame * (type ? type->FrameStride : 1));
    return r;
}

}  // namespace

// The animation half of the display update (see UpdateDisplay).
static AnimationResult AdvanceAnimation(BaseObject& o, const Clocks& c)
{
    if (o.Type == ObjectTypeId::SmallSmoke) return AdvanceSmallSmoke(o, c);
    if (o.Type == ObjectTypeId::Sawdust) {
        Mark(o.ScreenRect, false);
        return AdvanceSawdust(o, c);
    }
    AnimationResult r;
    // The moving branches add the whole distance since the start to this anchor instead of to the
    // last drawn position, so rounding errors do not build up.
    r.position = o.Anchor;
    const ObjectType* type = o.TypeRecord();
    const uint8_t state = o.GetState(false);
    const AnimationRecord* a = Record(type, state);
    const uint32_t stepTime = a ? a->StepTime : 0;
    const uint32_t frames = a ? a->Frames : 0;
    SoundLink& sound = GetSoundLink();

    if (!o.IsBetweenSteps() && o.GetWalkCycleFlag() && !o.IsInFlight()) {
        // Stepping walk: whole steps from the anchor at the walk rate.
        const uint32_t rate = uint32_t(o.GetWalkRate());
        // Counts whole steps, less one. At rate 128, 20 units give 20 * 128 / 1024 = 2 and thus 1,
        // one step past the anchor; during the first 8 units the count is -1, one step short of
        // it.
        const int64_t prev = int64_t((o.LastDisplayTime - o.AnimationStart) * rate / 1024) - 1;
        const int64_t now = int64_t((c.now - o.AnimationStart) * rate / 1024) - 1;
        const uint8_t old = o.Drawn.frame;
        if (now < 0) {
            if (o.GetAction() == ObjectState::None) o.Drawn.frame = 0;
        } else {
            // Adds at most one per update even if several steps have passed, so the leg frames
            // stay in sequence while the position makes the full jump.
            if (prev < now) ++o.Drawn.stepCount;
            if (frames != 0) o.Drawn.frame = uint8_t(uint32_t(o.Drawn.stepCount) % frames);
        }
        const uint8_t action = o.GetAction();
        // The comparison with the old frame keeps a footstep from sounding again in each update
        // that still shows the same frame.
        if (type && o.Drawn.frame != old && (action == 2 || action == 3) &&
            (o.Drawn.frame == type->FootstepFrames[0] || o.Drawn.frame == type->FootstepFrames[1])) {
            const bool wet = o.LiquidDepth != 0;
            const int32_t id = wet && (o.LiquidKind == LiquidType::Swamp || o.LiquidKind == LiquidType::Sea) ? type->SoundIds[kSoundStepSwampOrSea]
                               : wet && o.LiquidKind == LiquidType::Tar                   ? type->SoundIds[kSoundStepTar]
                                                                            : type->SoundIds[kSoundStepDry];
            if (id != SoundId::NotSet && o.IsOnScreen()) {
                sound.PlaySound(id);
                if (wet && o.GetMovementClass() == 9) sound.PlaySound(ToUnderlying(SoundId::SqueakyWheel));
            }
        }
        const uint32_t length = uint32_t(o.GetWalkPeriod());
        auto move = [&](int32_t& axis, int32_t v) {
            // The signs are treated apart so that both directions round alike: with length 512, a
            // velocity of 3 or -3 gives a step of 1. An unsigned cast of the negative value itself
            // would give a huge step.
            if (v > 0) axis = int32_t(axis + now * int64_t(uint32_t(v) * length / 1024));
            if (v < 0) axis = int32_t(axis - now * int64_t(uint32_t(-int64_t(v)) * length / 1024));
        };
        move(r.position.x, o.GetVelocityX());
        move(r.position.y, o.GetVelocityY());
        move(r.position.z, o.GetVelocityZ());
        return r;
    }
    if (!o.IsBetweenSteps()) {
        // Timed move: thrown objects, projectiles, fliers.
        uint32_t elapsed = c.now - o.AnimationStart;
        const int32_t impact = o.GetTimeToImpact();
        // Time stops at the impact, so a late update does not draw the object beyond its target. A
        // negative impact time sets no limit.
        if (impact >= 0 && uint32_t(impact) < elapsed) elapsed = uint32_t(impact);
        if (stepTime == 0) {
            o.Drawn.frame = 0;
        } else if (!o.IsInFlight() && o.Type != ObjectTypeId::SmallSmoke166) {
            // Read directly from the time under way, so no timer is needed: 50 units at step time
            // 8 with 4 frames give 6 % 4 = 2.
            o.Drawn.frame = frames ? uint8_t((elapsed / stepTime) % frames) : 0;
        } else {
            CatchUp(o, c.now, stepTime, r.resetTimer);
        }
        // Unsigned arithmetic wraps instead of overflowing, and gives the right result for
        // negative velocities as well.
        r.position.x = int32_t(uint32_t(r.position.x) + uint32_t(o.GetVelocityX()) * elapsed);
        r.position.y = int32_t(uint32_t(r.position.y) + uint32_t(o.GetVelocityY()) * elapsed);
        r.position.z = int32_t(uint32_t(r.position.z) + uint32_t(o.GetVelocityZ()) * elapsed);
        return r;
    }
    if (state == ObjectState::Strike || state == ObjectState::Striking) {
        // Item numbers beyond the table use its last entry, and without a type the pose is frame
        // 0.
        const uint8_t pose = type ? type->ItemKinds[std::min<int>(o.GetItem(), kItemKindCount - 1)].CarryPose : 0;
        auto hold = [&] {
            // With no action under way the animation stops as soon as it meets the carry pose.
            // Otherwise the next line stops it only on the way back, so the stroke can pass the
            // pose once; the bee swarm does not stop there at all.
            if (o.GetActionState() == ObjectState::None) return o.Drawn.frame == pose;
            return o.Drawn.frameStep < 0 && o.Type != ObjectTypeId::BeeSwarm && o.Drawn.frame == pose;
        };
        auto after = [&] {
            // Past the middle of the bite the looped sound gives way to the eating sound. Setting
            // the handle to -1 makes this happen once, although the test runs after each step.
            if (o.Type == ObjectTypeId::TRex && state == ObjectState::Striking && type && type->Animations[IdIndex(ObjectState::Striking)].Frames / 2 < o.Drawn.frame &&
                o.SoundHandle != -1) {
                sound.StopSound(o.SoundHandle);
                o.SoundHandle = -1;
                sound.PlaySound(ToUnderlying(SoundId::RexEating));
            }
        };
        CatchUp(o, c.now, stepTime, r.resetTimer, hold, after);
        return r;
    }
    if (state == ObjectState::Damaged || state == ObjectState::Wrecked) {
        o.Drawn.frame = o.GetShowsDamage() ? 1 : 0;
        return r;
    }
    if (o.GetAction() == ObjectState::TakeAndPut) {
        // Frame 0 is not advanced from here; it stays until the simulation sets another one. The
        // movement then runs out and back and stops at frame 1.
        if (o.Drawn.frame != 0)
            CatchUp(o, c.now, stepTime, r.resetTimer, [&] { return o.Drawn.frameStep < 0 && o.Drawn.frame == 1; },
                    [] {});
        return r;
    }
    if (state == ObjectState::Finished && o.GetCategory() == ObjectCategory::Cistern) {
        o.Drawn.frame = uint8_t(o.GetFillCount() - 1);
        return r;
    }
    if (state == ObjectState::InUse && o.Type == ObjectTypeId::EarthAltar) {
        const uint32_t p = uint32_t(o.GetWorkPhase());
        // Counts down as the work goes on: phase 0 shows frame 4, phase 4 shows frame 0, and later
        // phases stay at 0.
        o.Drawn.frame = uint8_t(p < 5 ? 4 - p : 0);
        return r;
    }
    if (o.GetAction() == ObjectState::None && o.Type != ObjectTypeId::Decaying && o.Type != ObjectTypeId::Skeleton) {
        BaseObject* holder = o.LinkedObject;
        if (o.IsCarried() && holder) {
            // A loaded projectile follows its engine's frames. Holders without
            // a valid direction or past frame 4 have no offsets.
            const int32_t d = DirectionOf(holder->GetStep());
            const int32_t slot = holder->Drawn.frame;
            const ObjectTypeTable* table = GetObjectTypeTable();
            if (table && d >= 0 && slot <= 4) {
                // The table is indexed by the opposite direction, so a holder facing 1 uses row 4.
                // The slot test above keeps the holder's frame within the columns.
                const int32_t* off = table->HeldObjectOffsets[(d + 3) % 6][slot];
                r.position.x += off[0];
                r.position.y += off[1];
                r.position.z += off[2];
            }
        }
        if (a && a->StepMode == 0) {
            if (o.GetCategory() == ObjectCategory::Carver && (state == ObjectState::Finished || state == ObjectState::Damaged) && o.GetLastOwner() >= 0) {
                const Gamestate* game = GetGamestate();
                const Tribe* tribe = game ? game->GetTribe(o.GetLastOwner()) : nullptr;
                // Frame 1 shows only when the last owner's tribe has neither stone nor wood;
                // without a tribe it is frame 0.
                o.Drawn.frame = tribe && tribe->GetStone() == 0 && tribe->GetWood() == 0 ? 1 : 0;
            }
        } else {
            CatchUp(o, c.now, stepTime, r.resetTimer);
            if (type && o.Type == ObjectTypeId::Pterodactyl && type->SoundIds[kSoundFlyerFootstep] != SoundId::NotSet &&
                (o.Drawn.frame == type->FootstepFrames[0] || o.Drawn.frame == type->FootstepFrames[1]))
                sound.PlaySound(type->SoundIds[kSoundFlyerFootstep]);
        }
        return r;
    }
    if (o.GetAction() == ObjectState::None) return r;  // types 130 and 131 keep their frame

    // Needed below to tell the update that reaches the last death frame from later ones that
    // merely still show it.
    const uint8_t before = o.Drawn.frame;
    CatchUp(o, c.now, stepTime, r.resetTimer);
    const AnimationRecord* death = Record(type, 15);
    if (state == ObjectState::DeathAnimation && death && death->Frames > 0 && o.Drawn.frame != before &&
        o.Drawn.frame == death->Frames - 1 && o.SoundHandle != -1) {
        // The looped sound of the dying stops here; a burning body's fire
        // sound is started again by the game thread's looped-sound pass.
        sound.StopSound(o.SoundHandle);
        o.SoundHandle = -1;
        if (o.IsOnScreen() && !IsStructureCategory(o.GetCategory())) {
            if (o.Type == ObjectTypeId::TRex) sound.PlaySound(ToUnderlying(SoundId::LargeThump));
            else if (o.Type != ObjectTypeId::Pterodactyl) sound.PlaySound(ToUnderlying(SoundId::MediumThump));
        }
    }
    return r;
}

// ---- the display update ----

bool BaseObject::IsOffScreen()
{
    // This query also changes state: once the simulation no longer has the object vanishing, the
    // display's own removal mark is lifted and it can appear again. A flashed object is exempt, or
    // a lightning would come back.
    if (!(ObjectFlags & kObjVanishing) && !Drawn.flashed) Drawn.removed = false;
    return IsRemoved() || Drawn.removed;
}

bool BaseObject::UpdateDisplay()
{
    // A deleted object still gets the pass that wipes its last rectangles from the screen; only
    // after that does the erased mark end its updates.
    if ((ObjectFlags & kObjHidden) || (Drawn.erased && (ObjectFlags & kObjDeleted))) return true;
    const Clocks c = ReadClocks();
    // 2. Due test.
    if (objctx::TerrainEditorOn()) {
        // In the editor this flag takes the place of the clock as the mark for work already done.
        // It is set near the end of this function and not cleared here.
        if (ObjectFlags & kObjEditorPass) return true;
    } else if (c.passes != 0) {
        // During smooth scrolling both time and pass must be current, since a further pass can
        // move the view while the clock stands still.
        if (LastDisplayTime >= c.now && SeenScrollPass >= c.passes) return true;
        LastShiftTime = c.now;
    } else if (LastDisplayTime >= c.now || LastShiftTime >= c.now) {
        return true;
    }
    // 3. An object that missed scroll passes is due again.
    if (LastDisplayTime != 0 && SeenScrollPass + 1 < c.passes) --LastDisplayTime;
    SeenScrollPass = c.passes;

    DisplayLink& display = GetDisplayLink();
    const DisplayView view = display.GetView();
    const int32_t dx = view.scrollX, dy = view.scrollY;
    const ObjectType* type = TypeRecord();
    const bool extraSet = type && type->ArtFlags.HasExtraSet;
    auto shiftAll = [&] {
        if (dx == 0 && dy == 0) return;
        // Entries 1 and 2 are both heights, that of the sprite and that of its ground point, so
        // both take the vertical scroll.
        PrevScreenPos[0] -= dx, PrevScreenPos[1] -= dy, PrevScreenPos[2] -= dy;
        Shift(ScreenRect, dx, dy);
        if (extraSet) Shift(ExtraSetRect, dx, dy);
    };
    // 4. Scroll-only shift.
    if (c.intermediate && LastDisplayTime >= c.lastFull) {
        // Between full frames only positions move. LastDisplayTime stays as it was, so the next
        // full update still animates over the whole elapsed time.
        std::copy(ScreenPos, ScreenPos + 3, PrevScreenPos);
        if (dx != 0 || dy != 0) {
            ScreenPos[0] -= dx, ScreenPos[1] -= dy, ScreenPos[2] -= dy;
            shiftAll();
        }
        LastShiftTime = c.now;
        return true;
    }
    // 5. Full update.
    std::copy(ScreenPos, ScreenPos + 3, PrevScreenPos);
    std::copy(Images, Images + 6, PrevImages);
    // Brings the old position and rectangles into the new view before the comparison in step 13;
    // otherwise scrolling alone would count as movement.
    shiftAll();
    const bool selected = IsSelected();
    const bool highlighted = (ObjectFlags & kObjHighlighted) != 0;
    const bool overlay = selected || highlighted;
    // 6. Leaving the screen.
    if ((ObjectFlags & (kObjDeleted | kObjVanishing)) || Drawn.flashed) {
        if (GetControlGroup() != 0) {
            // The group label lies around the lower left corner, partly outside the sprite: left
            // 100 and bottom 200 give 84 to 116 across and 184 to 216 down.
            const int32_t label[4] = {ScreenRect[0] - 16, ScreenRect[3] - 16, ScreenRect[0] + 16, ScreenRect[3] + 16};
            Mark(label, true);
        }
        if (selected || GetShellLink().UnitIconSetting() == 2) {
            const int32_t wide[4] = {ScreenRect[0], ScreenRect[1], ScreenRect[2] + 16, ScreenRect[3] + 16};
            Mark(wide, true);
        } else {
            Mark(ScreenRect, highlighted);
        }
        if (extraSet) Mark(ExtraSetRect, false);
        // What the display has erased it remembers itself: the simulation
        // reads the flag word, and must not learn what this machine drew.
        if (ObjectFlags & kObjDeleted) Drawn.erased = true;
        if ((ObjectFlags & kObjVanishing) || Drawn.flashed) Drawn.removed = true;
        Images[0] = Images[3] = -1;
        return true;
    }
    // 7, 8, 9.
    if (!IsBaseObject()) AgeOverlays();
    BaseObject* vehicle = GetVehicle();
    // A rider's screen position is derived from its vehicle's, so a vehicle that has fallen 32 or
    // more units behind the last full frame is brought up to date first.
    if (vehicle && vehicle->IsStepping() && vehicle->LastDisplayTime + 32 <= c.lastFull) vehicle->UpdateDisplay();
    // The next due update finds this mark and takes the leaving path of step 6, which erases the
    // flash.
    if (Type == ObjectTypeId::Lightning) Drawn.flashed = true;  // shown for one frame
    // 10. Frame and draw position.
    TakeSimulationFrame(*this);
    // Reads LastDisplayTime and FrameTimer as the previous update left them, so it has to come
    // before step 17.
    const AnimationResult anim = AdvanceAnimation(*this, c);
    if (anim.gone) {
        if (Type == ObjectTypeId::SmallSmoke) Mark(ScreenRect, false);  // the sawdust marked it already
        return false;
    }
    const WorldPos draw = anim.position;
    // 11. Height above ground.
    int64_t above = 0;
    if (IsInFlight() || IsFlyingClass() || GetMovementClass() == 15 || (vehicle && vehicle->Type == ObjectTypeId::Pterodactyl)) {
        if (const HexMap* map = GetHexMap()) {
            const WorldPos ground = map->GetGroundPointAt(draw.x, draw.y, draw.z);
            // A point below the ground counts as height 0, which keeps the ground position from
            // ending up above the sprite.
            above = std::max<int64_t>(int64_t(draw.z) - ground.z, 0);
        }
    }
    // 12. Screen position.
    if (vehicle && vehicle->Type == ObjectTypeId::Pterodactyl) {
        ScreenPos[0] = vehicle->ScreenPos[0] - dx;
        ScreenPos[1] = vehicle->ScreenPos[1] - dy - ((WorldPosition.z - vehicle->WorldPosition.z) >> 10);
    } else if (vehicle && vehicle->IsStepping()) {
        const int32_t o = vehicle->GetMovementClass() == 13 ? -3072 : 0;
        // Adds the fixed distance between the two world positions to the vehicle's drawn place, so
        // the rider stays put on a vehicle that moves between steps.
        ScreenPos[0] = vehicle->ScreenPos[0] + ((WorldPosition.x - vehicle->WorldPosition.x) >> 10);
        ScreenPos[1] = vehicle->ScreenPos[1] + ((WorldPosition.y - vehicle->WorldPosition.y) >> 11) + (o >> 10) -
                       ((WorldPosition.z - vehicle->WorldPosition.z) >> 10);
    } else {
        const int32_t o = GetMovementClass() == 13 ? -3072 : 0;
        // One pixel is 1024 units across but 2048 in depth, and height lifts by 1024 a pixel. For
        // x 204800, y 204800 and z 10240 the point is 200, 100 - 10 = 90 before the view origin is
        // taken off.
        ScreenPos[0] = (draw.x >> 10) - view.originX;
        ScreenPos[1] = (draw.y >> 11) - ((draw.z + o) >> 10) - view.originY;
    }
    // The point on the ground beneath the object, where the extra set is placed: 20480 units of
    // height put it 20 pixels below the sprite position.
    ScreenPos[2] = ScreenPos[1] + int32_t(above >> 10);
    if (type) {
        ScreenPos[0] += type->DrawOffsetX;
        ScreenPos[1] += type->DrawOffsetY;
        ScreenPos[2] += type->DrawOffsetY;
    }
    // 13. The old rectangles of a moved object.
    const bool moved = ScreenPos[0] != PrevScreenPos[0] || ScreenPos[1] != PrevScreenPos[1];
    // Judged by the ground point instead of the sprite height, so an object that rises straight up
    // moves its sprite but leaves the extra set in place.
    const bool extraMoved = ScreenPos[0] != PrevScreenPos[0] || ScreenPos[2] != PrevScreenPos[2];
    // Has to happen before step 15 overwrites the rectangle, or the old picture would remain on
    // the screen.
    if (moved) Mark(ScreenRect, overlay);
    if (extraSet && extraMoved) Mark(ExtraSetRect, false);
    // 14. The sprite.
    int32_t sprite = Type;
    if (Type == ObjectTypeId::LyingItem) {
        const int32_t item = int32_t((ItemCell[1] >> 14) & 0x7F);
        if (item == 0) return true;
        sprite = kItemSpriteBase + item;
    } else if (Type == ObjectTypeId::ArtlessProjectile) {
        sprite = kItemSpriteBase + GetItem();
    }
    // 15, 16. Rectangles.
    int32_t box[4] = {0, 0, 0, 0};
    display.GetSpriteBox(sprite, box);
    ScreenRect[0] = box[0] + ScreenPos[0], ScreenRect[1] = box[1] + ScreenPos[1];
    ScreenRect[2] = box[2] + ScreenPos[0], ScreenRect[3] = box[3] + ScreenPos[1];
    // Makes room for what is drawn around a selected or highlighted sprite. As the enlarged
    // rectangle is stored, the next update also covers that margin when it marks the old place.
    if (overlay) ScreenRect[0] -= 24, ScreenRect[1] -= 40, ScreenRect[2] += 24, ScreenRect[3] += 24;
    if (extraSet) {
        int32_t extra[4] = {0, 0, 0, 0};
        display.GetSpriteExtraBox(Type, extra);
        ExtraSetRect[0] = extra[0] + ScreenPos[0], ExtraSetRect[1] = extra[1] + ScreenPos[2];
        ExtraSetRect[2] = extra[2] + ScreenPos[0], ExtraSetRect[3] = extra[3] + ScreenPos[2];
    }
    // 17, 18.
    if (objctx::TerrainEditorOn()) ObjectFlags |= kObjEditorPass;
    else LastDisplayTime = c.now;
    if (anim.resetTimer) FrameTimer = 0;
    // 19. Images.
    ComputeImages();
    if (type && type->Animations[IdIndex(ObjectState::LayerA)].Frames != 0) ComputeLayerAImages();
    if (type && type->Animations[IdIndex(ObjectState::LayerB)].Frames != 0) ComputeLayerBImages();
    // 20. The new rectangles of what changed.
    const bool imagesChanged = !std::equal(Images, Images + 3, PrevImages);
    const bool extraChanged = !std::equal(Images + 3, Images + 6, PrevImages + 3);
    if (moved || imagesChanged || highlighted) Mark(ScreenRect, overlay);
    if (extraSet && (extraMoved || extraChanged)) Mark(ExtraSetRect, false);
    // 21, 22, 23.
    ObjectFlags &= ~kObjHighlighted;
    if (imagesChanged) UpdateOverlayMask(false);
    if (Type == ObjectTypeId::Lightning && ScreenPos[1] > view.height) Images[0] = -1;
    return true;
}

// ---- overlays, sprite rectangle, on-screen test ----

void BaseObject::AgeOverlays()
{
    // The time since the previous update, which is why the overlays are aged before
    // LastDisplayTime is renewed.
    const uint32_t e = objctx::DisplayClock() - LastDisplayTime;
    for (int32_t i = 0; i < 10; ++i) {
        const int8_t age = int8_t(GetOverlayAge(i));
        if (age < 0 || age >= 40) continue;
        const int8_t aged = int8_t(uint8_t(uint32_t(age) + e));
        // The sum is cut to eight bits, so it can wrap: 39 + 100 becomes negative and is caught by
        // the second test. A gap of 256 would give the old age again, which only the test of e
        // catches.
        if (aged >= 40 || aged < 0 || e >= 40) {
            SetOverlayAge(i, -1);
            SetOverlaySide(i, 255);
            SetOverlayKind(i, 255);
        } else {
            SetOverlayAge(i, aged);
        }
    }
}

// Works as an iterator: the cursor moves past each overlay it finds, 1 means the outputs are
// filled, 99 that the overlay belongs to the other pass, and 0 that there are no more. A caller
// has to go on after 99, and needs one run with `front` false and one with it true.
int32_t BaseObject::GetNextOverlay(uint8_t& cursor, uint8_t& frame, int32_t& dx, int32_t& dy, bool front)
{
    if (IsBaseObject()) return 0;
    while (cursor < 10 && int8_t(GetOverlayAge(cursor)) < 0) ++cursor;
    if (cursor >= 10) return 0;
    const int32_t i = cursor++;
    const uint8_t side = GetOverlaySide(i), kind = GetOverlayKind(i);
    const int32_t age = int8_t(GetOverlayAge(i));
    const ObjectType* type = TypeRecord();
    // A footprint radius of 1 gives 0, so the overlay sits at the centre; radius 3 doubles the
    // offsets, and side 1 lies at 42, -12.
    const int32_t r = std::max(type ? int32_t(type->FootprintRadius) - 1 : 0, 0);
    static constexpr int32_t kOffsets[6][2] = {{0, -12}, {21, -6}, {21, 6}, {0, 12}, {-21, 6}, {-21, -6}};
    // Sides 0, 1 and 5 have negative vertical offsets and belong to the pass behind the object.
    // Side values above 5 count as front and get no offset.
    const bool frontSide = !(side == 0 || side == 1 || side == 5);
    if (frontSide != front) return 99;
    // Each kind has 48 frames, 8 for each side, and a frame lasts 5 age units: kind 1, side 2 and
    // age 17 give 48 + 16 + 3 = 67.
    frame = uint8_t(kind * 48 + side * 8 + age / 5);
    dx = side < 6 ? kOffsets[side][0] * r : 0;
    dy = side < 6 ? kOffsets[side][1] * r : 0;
    return 1;
}

void BaseObject::GetSpriteRect(int32_t rect[4])
{
    // The box is worked out once and kept relative to the screen position. A right edge below 1
    // means that it has not been filled yet.
    if (SpriteBox[2] < 1) {
        const ObjectType* type = TypeRecord();
        DisplayLink& display = GetDisplayLink();
        int32_t whole[4];
        if (!type || !display.GetSpriteBox(Type, whole)) {
            rect[0] = rect[1] = rect[2] = rect[3] = 0;
            return;
        }
        const int32_t n = type->FrameStride;
        std::vector<int32_t> firsts{0};
        if (IsStructureCategory(type->Category)) {
            firsts.clear();
            // The first of these records that has frames supplies the body, and the two layer
            // records are added to it so that the box covers them too.
            for (int record : {2, 0, 22})
                if (type->Animations[record].Frames != 0) {
                    firsts.push_back(int32_t(type->Animations[record].FirstImage));
                    break;
                }
            if (firsts.empty()) {
                // A structure without any of the three body records falls back to the box of the
                // whole sprite.
                std::copy(whole, whole + 4, SpriteBox);
            } else {
                for (int record : {24, 25})
                    if (type->Animations[record].Frames != 0)
                        firsts.push_back(int32_t(type->Animations[record].FirstImage));
            }
        }
        if (!firsts.empty()) {
            // The union of the images' boxes; a missing image is an empty box at 0, 0.
            int32_t box[4] = {0, 0, 0, 0};
            bool any = false;
            for (int32_t first : firsts)
                for (int32_t k = 0; k < n; ++k) {
                    int32_t r[4];
                    display.GetSpriteImageRect(Type, first + k, r);
                    // The display gives position and size, which become corners here: 5, 10, 20,
                    // 30 turns into 5, 10, 25, 40.
                    const int32_t b[4] = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
                    // The first box is copied, not merged, since merging with the initial zeros
                    // would stretch the union to the point 0, 0 each time.
                    if (!any) std::copy(b, b + 4, box), any = true;
                    box[0] = std::min(box[0], b[0]), box[1] = std::min(box[1], b[1]);
                    box[2] = std::max(box[2], b[2]), box[3] = std::max(box[3], b[3]);
                }
            box[3] += 3;
            std::copy(box, box + 4, SpriteBox);
        }
    }
    rect[0] = SpriteBox[0] + ScreenPos[0], rect[1] = SpriteBox[1] + ScreenPos[1];
    rect[2] = SpriteBox[2] + ScreenPos[0], rect[3] = SpriteBox[3] + ScreenPos[1];
}

bool BaseObject::IsOnScreen()
{
    if (IsOffScreen()) return false;
    // ScreenRect is only as fresh as the last update, so an object not updated within the last 32
    // clock units counts as off screen.
    if (LastDisplayTime + kOnScreenWindow < objctx::DisplayClock()) return false;
    if (const HexMap* map = GetHexMap()) {
        const HexCell* cell = map->GetCell(HexPosition.col, HexPosition.row);
        if (cell && cell->LocalFog() == 0) return false;
    }
    const DisplayView view = GetDisplayLink().GetView();
    // The comparisons are strict: a rectangle that merely touches the edge, such as one with its
    // right side at 0, is not on screen.
    return ScreenRect[0] < view.width && ScreenRect[2] > 0 && ScreenRect[1] < view.height && ScreenRect[3] > 0;
}
