/*
 * Draws the sample pictures of objects and hex items out of ovals, lines, triangles and rectangles
 * of palette indices, and builds the palette they refer to. An object type is first reduced to a
 * TypeLook by LookOfType and its state to a Pose by PoseOfState; TypePicture then hands both to
 * the drawing function of that look. Hex items take a separate path through ItemPicture. Nothing
 * is kept between calls, so equal arguments give equal pictures. Within a picture the order of
 * drawing matters, as later shapes cover earlier ones.
 */
#include "sample_object_art.h"

#include "sample_picture.h"

#include "map/hex_item_id.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"

#include <algorithm>
#include <cmath>

namespace sample_art {

using sprite_writer::Picture;

namespace {

// ---- Drawing ----

// An oval; `ramp` >= 0 shades it from dark at the top to light below over
// eight steps (`steps` of them used), else it is all `v`. An outline
// rings ovals big enough to carry one.
void Oval(Picture& p, double cx, double cy, double rx, double ry, int v, int ramp = -1, bool outline = true,
          int steps = 8)
{
    // A radius of zero would be a divisor below, so an empty oval draws nothing.
    if (rx <= 0 || ry <= 0) return;
    // The ring needs a radius of 2.5 both ways; on smaller ovals, such as a flower or a staff
    // knob, it would leave hardly any of the fill colour.
    const bool ring = outline && rx >= 2.5 && ry >= 2.5;
    // The scan covers the oval's bounding box and is not cut to the picture, so Put may be handed
    // coordinates beyond its edges.
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // Pixels are tested at their centres, hence the half, and scaled so that the rim lies
            // at distance 1 whatever the two radii are.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            int c = v;
            // With a ramp, `v` is ignored and the row picks the shade. For cy 10, ry 5 and 8
            // steps, row 5 gives 0.5 / 10 * 8 = 0.4, shade 0, and row 14 gives 7.6, shade 7. The
            // clamp keeps the index inside the part of the ramp that was asked for.
            if (ramp >= 0) c = ramp + std::clamp(int((y + 0.5 - (cy - ry)) / (2 * ry) * steps), 0, steps - 1);
            // 0.72 is a squared distance, so the ring takes about the outer 15 percent of the
            // radius. It replaces the ramp shade chosen just before.
            if (ring && d > 0.72) c = kOutline;
            Put(p, x, y, c);
        }
}

// A line `thick` pixels wide.
void Line(Picture& p, double x0, double y0, double x1, double y1, int v, int thick = 1)
{
    // One step more than the longer side keeps neighbouring samples less than a pixel apart, so
    // the line has no gaps. It also keeps `n` at 1 or more, so a line of no length does not divide
    // by zero.
    const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const int x = int(std::lround(x0 + (x1 - x0) * t)), y = int(std::lround(y0 + (y1 - y0) * t));
        // Each sample stamps a square. Thickness 3 runs from x - 1 up to x + 2, evenly around the
        // sample; thickness 2 runs from x up to x + 2, so the odd pixel goes right and down.
        Rect(p, x - (thick - 1) / 2, y - (thick - 1) / 2, x + thick / 2 + 1, y + thick / 2 + 1, v);
    }
}

// A filled triangle.
void Triangle(Picture& p, double ax, double ay, double bx, double by, double cx, double cy, int v)
{
    // The corners may come in any order and need not be whole numbers, so the box is rounded
    // outward to miss no pixel.
    const int left = int(std::floor(std::min({ax, bx, cx}))), right = int(std::ceil(std::max({ax, bx, cx})));
    const int top = int(std::floor(std::min({ay, by, cy}))), bottom = int(std::ceil(std::max({ay, by, cy})));
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        // The cross product: its sign tells on which side of the edge the point lies. For the edge
        // (0, 0) to (10, 0) and the point (5, 5) it is 10 * 5 - 0 * 5 = 50.
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double a = side(ax, ay, bx, by, px, py), b = side(bx, by, cx, cy, px, py),
                         c = side(cx, cy, ax, ay, px, py);
            // A point inside lies on the same side of all three edges. Taking either sign lets
            // callers list the corners clockwise or counter-clockwise, which the wings and roofs
            // below rely on.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) Put(p, x, y, v);
        }
}

// The picture turned left to right.
Picture Mirrored(const Picture& p)
{
    // The copy supplies the size, while the loop reads from `p`. Reading from `m` would pick up
    // pixels already overwritten in the left half.
    Picture m = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) m.pixels[size_t(y * p.width + x)] = p.At(p.width - 1 - x, y);
    return m;
}

// Screen directions of the six hex facings (north first, clockwise).
constexpr int kFacingDx[6] = {0, 2, 2, 0, -2, -2};

// Whether a side view faces left.
bool FacesLeft(int facing) { return facing % 6 >= 3; }

// Legs swing back and forth over four frames while walking.
int Swing(Pose pose, int frame)
{
    // Carrying counts as walking here, so a loaded member still moves its legs; in the other poses
    // they hang straight.
    if (pose != Pose::Walk && pose != Pose::Carry) return 0;
    // The sequence 0, 2, 0, -2 passes through the upright stance between strides. Callers add it
    // to one leg and subtract it from the other.
    return (frame % 4 == 1) ? 2 : (frame % 4 == 3) ? -2 : 0;
}

// ---- Tribe members ----

// A member stands upright in its tribe's colours (the material ramp is the
// owner's colour): Neanderthals stocky with brown hair and a heavy brow,
// Cromagnons tall and slim with black hair and a fur collar, Saurians green
// and scaly with a snout and a tail. Women wear a long dress and long hair;
// shamans a crown of feathers and a staff.
Picture MemberPicture(const TypeLook& look, Pose pose, int facing, int frame)
{
    // Parts are laid from back to front: tail, legs, body, arms, head, hair, then load or
    // feathers. Most measures are fractions of the width and height, so the figure follows the
    // size LookOfType chose.
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    const double cx = w / 2.0;
    // The race is the category number that LookOfType copied: 1 Neanderthal, 2 Cromagnon, 3
    // Saurian. Any other value would be drawn with the Cromagnon's build and black hair, but
    // without the collar.
    const bool saurian = look.race == 3, neanderthal = look.race == 1;
    const int skin = saurian ? kGreen + 3 : kSkin + 2, skinRamp = saurian ? kGreen : kSkin;
    // `f` indexes kFacingDx, so the facing must not be negative; the remainder would be negative
    // too.
    const int f = facing % 6;
    // The dead pose ignores facing and frame and returns before any standing part is drawn.
    if (pose == Pose::Dead) {
        // Lying on the ground, head to the left.
        Oval(p, cx + 2, h - 5, w * 0.42, 3.5, 0, kMaterial);
        Oval(p, 4, h - 6, 3.5, 3.5, 0, skinRamp);
        Rect(p, int(cx + w * 0.3), h - 4, w - 1, h - 2, skin);
        return p;
    }
    const int swing = Swing(pose, frame);
    // The body's half width drives the arms, the collar, the dress and the staff as well, so
    // changing it moves all of them together.
    const double bodyRx = neanderthal ? w * 0.42 : saurian ? w * 0.36 : w * 0.30;
    const int legTop = int(h * 0.70);
    // Tail (Saurians), behind everything, to the side away from the facing.
    if (saurian) {
        // Facings 1 and 2 look right and put the tail on the left. The others, including straight
        // north and south, put it on the right.
        const int side = kFacingDx[f] > 0 ? -1 : 1;
        Triangle(p, cx, h * 0.62, cx, h * 0.76, cx + side * (w * 0.5), h - 2.0, kGreen + 2);
    }
    // Legs.
    const int legW = neanderthal ? 3 : 2;
    // For a Neanderthal 18 wide this leg spans 9 - 3 - 1 = 5 up to 8 and the other 11 up to 14. A
    // swing of 2 brings them together, to 7 and 9, and -2 spreads them to 3 and 13.
    Rect(p, int(cx) - w / 6 - legW / 2 + swing, legTop, int(cx) - w / 6 - legW / 2 + swing + legW, h, skin);
    Rect(p, int(cx) + w / 6 - legW / 2 - swing, legTop, int(cx) + w / 6 - legW / 2 - swing + legW, h, skin);
    // Body: a tunic, or a long dress.
    if (look.role == 1) {
        // The skirt goes down first, so that the shaded bodice covers its point at the chest.
        Triangle(p, cx, h * 0.30, cx - bodyRx - 1, h * 0.84, cx + bodyRx + 1, h * 0.84, kMaterial + 4);
        Oval(p, cx, h * 0.48, bodyRx * 0.85, h * 0.17, 0, kMaterial);
    } else {
        Oval(p, cx, h * 0.52, bodyRx, h * 0.21, 0, kMaterial);
    }
    if (look.race == 2) Rect(p, int(cx - bodyRx * 0.8), int(h * 0.33), int(cx + bodyRx * 0.8) + 1, int(h * 0.33) + 2, kWhite);
    // Arms; working, one swings a tool.
    const double shoulderY = h * 0.38;
    Line(p, cx - bodyRx, shoulderY, cx - bodyRx - 1, h * 0.62, skin, neanderthal ? 2 : 1);
    if (pose == Pose::Work) {
        // Over four frames the angle runs -0.6, -0.1, 0.4, 0.9 radians. As y grows downward the
        // sine is subtracted, so the hand rises by about four pixels through the cycle and then
        // drops back. Handle and tool head are placed from the hand and follow it.
        const double a = (frame % 4) * 0.5 - 0.6;
        const double hx = cx + bodyRx + 3 * std::cos(a), hy = shoulderY - 3 * std::sin(a) - 2;
        Line(p, cx + bodyRx, shoulderY, hx, hy, skin, neanderthal ? 2 : 1);
        Line(p, hx, hy, hx + 2, hy - 6, kBrown + 2, 1);
        Rect(p, int(hx), int(hy) - 8, int(hx) + 4, int(hy) - 5, kGrey + 5);
    } else {
        Line(p, cx + bodyRx, shoulderY, cx + bodyRx + 1, h * 0.62, skin, neanderthal ? 2 : 1);
    }
    // Head, turned to the facing.
    const double hr = neanderthal ? w * 0.21 : w * 0.19;
    // The head shifts sideways by up to two thirds of its radius, which is what shows the facing.
    // A shaman's head sits three pixels lower to leave room for the feathers.
    const double hx = cx + kFacingDx[f] * hr / 3, hy = hr + (look.role == 2 ? 5 : 2);
    // Long hair is drawn before the head, so that the face covers its middle and it shows only at
    // the sides and below.
    if (look.role == 1 && !saurian) Rect(p, int(hx - hr - 1), int(hy), int(hx + hr + 2), int(hy + hr * 1.8), kBrown + 1);
    Oval(p, hx, hy, hr, hr * (neanderthal ? 0.95 : 1.1), 0, skinRamp);
    // With a sideways facing the snout sticks out past the head; for north and south the shift is
    // 0 and it stays in the middle of the face.
    if (saurian) Oval(p, hx + kFacingDx[f] * hr * 0.45, hy + hr * 0.3, hr * 0.6, hr * 0.45, kGreen + 4, -1, false);
    // Hair: brown and bushy, or black and straight.
    if (!saurian) {
        const int hair = neanderthal ? kBrown + 1 : kOutline;
        // The hair is a plain block over the top of the head. For a Neanderthal the next line adds
        // the brow directly below it, in a darker brown.
        Rect(p, int(hx - hr), int(hy - hr), int(hx + hr) + 1, int(hy - hr * 0.35), hair);
        if (neanderthal) Rect(p, int(hx - hr), int(hy - hr * 0.35), int(hx + hr) + 1, int(hy - hr * 0.1), kBrown);
    } else {
        for (int k = -1; k <= 1; ++k) Put(p, int(hx) + k * 2, int(hy - hr) - 1, kGreen + 1);
    }
    // An eye toward the facing (none from behind).
    if (f != 0) Put(p, int(hx + kFacingDx[f] * hr / 2.5), int(hy - 1), kOutline);
    // Carrying: a bundle on the head.
    if (pose == Pose::Carry) Oval(p, hx, std::max(3.0, hy - hr - 2), hr + 1, 3, kBrown + 4, -1, true);
    // Shaman: feathers and a staff.
    if (look.role == 2) {
        const int feathers[3] = {kRed, kYellow, kBlue};
        // The feet of the feathers are 2.5 pixels apart and the tips 3.5, so they fan out. They
        // end at row 0, which is why the shaman's picture is made taller.
        for (int k = 0; k < 3; ++k) Line(p, hx + (k - 1) * 2.5, hy - hr, hx + (k - 1) * 3.5, 0, feathers[k], 1);
        // The staff stands one pixel beyond the hand of the left arm, so the two do not merge.
        Line(p, cx - bodyRx - 2, h * 0.25, cx - bodyRx - 2, h - 1, kBrown + 3, 1);
        Oval(p, cx - bodyRx - 2, h * 0.25, 1.5, 1.5, kWhite, -1, false);
    }
    return p;
}

// ---- Animals (side views facing right; mirrored for the left facings) ----

// Raptor: a lean yellow-ochre runner with dark stripes, a stiff tail and a
// long head, about a tribe member's height but twice as long.
Picture RaptorPicture(const TypeLook& look, Pose pose, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    if (pose == Pose::Dead) {
        // Ovals on the kHue ramp use five steps because SpriteColours fills just five shades
        // there; the default eight would run on into whatever colours come next.
        Oval(p, w * 0.5, h - 4, w * 0.35, 3.5, 0, kHue, true, 5);
        Triangle(p, w * 0.2, h - 5.0, w * 0.2, h - 2.0, 1, h - 3.0, kHue + 1);
        return p;
    }
    const int swing = Swing(pose, frame);
    // The body sits left of the middle to leave room for the neck and head. At width 34 its centre
    // is 15.3 and the head ends at 15.3 + 11 + 5 = 31.3.
    const double bx = w * 0.45, by = h * 0.5;
    // The tail is drawn before the body, which hides its root.
    Triangle(p, bx - 4, by - 3, bx - 4, by + 3, 0, by - 4, kHue + 1);
    Line(p, bx - 2, by + 2, bx - 4 + swing, h - 1, kHue + 3, 2);
    Line(p, bx + 3, by + 2, bx + 5 - swing, h - 1, kHue + 3, 2);
    Oval(p, bx, by, 8, 5, 0, kHue, true, 5);
    for (int k = -1; k <= 1; ++k) Line(p, bx + 3 * k, by - 4, bx + 3 * k - 1, by + 1, kHue + 4);
    // Working, the head bobs between 2 and 4 pixels below its normal height. Neck, head, eye and
    // jaw all add this value, so they move as one piece.
    const double neck = pose == Pose::Work ? 2 + (frame % 2) * 2 : 0;
    Line(p, bx + 5, by - 2, bx + 9, by - 7 + neck, kHue + 1, 3);
    Oval(p, bx + 11, by - 8 + neck, 5, 3, 0, kHue, true, 5);
    Put(p, int(bx + 12), int(by - 9 + neck), kWhite);
    Line(p, bx + 12, by - 6 + neck, bx + 15, by - 6 + neck, kWhite);
    Line(p, bx + 6, by, bx + 8, by + 3, kHue + 3);
    return p;
}

// Pterodactyl: a slate-blue flier with wide pointed wings that flap with
// the frame and a crest behind its beak; wider than anything that walks.
Picture PterodactylPicture(const TypeLook& look, Pose pose, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    // Only the dead pose is set apart; in every other pose the wings keep flapping, also when it
    // merely stands.
    if (pose == Pose::Dead) {
        Triangle(p, 2, h - 2.0, w / 2.0, h - 6.0, w - 2.0, h - 2.0, kHue + 1);
        Oval(p, w / 2.0, h - 4, 4, 2.5, 0, kHue, true, 5);
        return p;
    }
    const double cx = w / 2.0, cy = h * 0.45;
    // The wing tips go up, level, down, level. At height 26 the body's middle is 11.7, so the tips
    // lie near rows 4, 11, 18 and 11.
    const double tip = (frame % 4 == 0) ? -8 : (frame % 4 == 2) ? 6 : -1;
    Triangle(p, cx - 2, cy - 2, cx - 2, cy + 3, 1, cy + tip, kHue + 1);
    Triangle(p, cx + 2, cy - 2, cx + 2, cy + 3, w - 2.0, cy + tip, kHue + 1);
    // A dark line along the upper edge of each wing sets it off from the membrane, which has a
    // single flat shade.
    Line(p, cx - 2, cy - 1, 1, cy + tip, kHue + 4);
    Line(p, cx + 2, cy - 1, w - 2.0, cy + tip, kHue + 4);
    Oval(p, cx, cy + 1, 3.5, 5, 0, kHue, true, 5);
    Oval(p, cx + 3, cy - 5, 3, 2.5, 0, kHue, true, 5);
    Line(p, cx + 5, cy - 5, cx + 10, cy - 4, kYellow);
    Line(p, cx + 1, cy - 6, cx - 4, cy - 9, kHue + 3);
    return p;
}

// T-rex: a huge dark olive-brown hunter with a pale belly, a great head full
// of teeth and tiny arms; far bigger than anything else that walks.
Picture TRexPicture(const TypeLook& look, Pose pose, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    if (pose == Pose::Dead) {
        Oval(p, w * 0.5, h - 7, w * 0.38, 6, 0, kHue, true, 5);
        Oval(p, w * 0.85, h - 7, 7, 5, 0, kHue, true, 5);
        return p;
    }
    const int swing = Swing(pose, frame);
    // As with the raptor, the body is left of the middle. At width 70 its centre is 29.4 and the
    // head reaches 29.4 + 19 + 9 = 57.4.
    const double bx = w * 0.42, by = h * 0.52;
    Triangle(p, bx - 8, by - 7, bx - 8, by + 6, 0, by + 2, kHue + 2);
    Line(p, bx - 4, by + 6, bx - 6 + swing, h - 1, kHue + 3, 5);
    Line(p, bx + 6, by + 6, bx + 8 - swing, h - 1, kHue + 3, 5);
    // The feet take the same swing as the legs above them; changing one without the other would
    // tear them apart.
    Rect(p, int(bx - 9 + swing), h - 2, int(bx - 2 + swing), h, kHue + 4);
    Rect(p, int(bx + 5 - swing), h - 2, int(bx + 12 - swing), h, kHue + 4);
    Oval(p, bx, by, 15, 10, 0, kHue, true, 5);
    // The belly uses kHue itself, the brightest of the five shades, and no outline, so it blends
    // into the darker underside of the body.
    Oval(p, bx + 3, by + 4, 9, 4, kHue, -1, false);
    // On odd frames while working the lower jaw drops by three pixels. The teeth move half as far
    // and so stay between the two jaws.
    const double bite = pose == Pose::Work ? 3.0 * (frame % 2) : 0;
    Line(p, bx + 11, by - 5, bx + 15, by - 13, kHue + 1, 7);
    Oval(p, bx + 19, by - 16, 9, 6.5, 0, kHue, true, 5);
    Rect(p, int(bx + 17), int(by - 12 + bite), int(bx + 28), int(by - 9 + bite), kHue + 2);
    // A tooth on every second column leaves dark gaps between them.
    for (int x = int(bx + 19); x < int(bx + 28); x += 2) Put(p, x, int(by - 12 + bite / 2), kWhite);
    Put(p, int(bx + 21), int(by - 19), kWhite);
    Put(p, int(bx + 22), int(by - 19), kOutline);
    Line(p, bx + 12, by - 1, bx + 15, by + 2, kHue + 3);
    return p;
}

// Bee swarm: a cloud of yellow and black dots that shifts with the frame.
Picture BeeSwarmPicture(const TypeLook& look, int frame)
{
    Picture p = Blank(look.width, look.height);
    // The seed depends on the frame alone, so the four swarms differ from one another but come out
    // the same on each run. The arithmetic is unsigned, where overflow simply wraps.
    uint32_t s = 7u + uint32_t(frame % 4) * 97u;
    for (int k = 0; k < 14; ++k) {
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the shift drops them. At width 18
        // the remainder is 0 to 12 and x is 2 to 14, which leaves room for the two pixels to its
        // right. The width has to be above 5, or the divisor becomes zero or wraps to a huge
        // number.
        const int x = 2 + int((s >> 8) % uint32_t(look.width - 5));
        s = s * 1103515245u + 12345u;
        const int y = 2 + int((s >> 8) % uint32_t(look.height - 5));
        Rect(p, x, y, x + 2, y + 1, kYellow);
        Put(p, x + 2, y, kOutline);
    }
    return p;
}

// Shark: a grey back and fin above the water line.
Picture SharkPicture(const TypeLook& look, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    // Only the tip of the fin moves, by one pixel on odd frames; its base and the tail stay where
    // they are. No pose comes in, so a dead shark looks like a living one.
    const double sway = (frame % 2) ? 1 : 0;
    Oval(p, w / 2.0, h - 3, w * 0.45, 3, 0, kHue, true, 5);
    Triangle(p, w * 0.45 + sway, 1, w * 0.35, h - 4.0, w * 0.62, h - 4.0, kHue + 2);
    Triangle(p, 1, h - 7.0, 1, h - 1.0, 6, h - 4.0, kHue + 2);
    return p;
}

// The funnel is built one row at a time: each row gets a width, a sideways shift and a shade from
// its height, and the frame alters just the shift.
Picture TornadoPicture(const TypeLook& look, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    for (int y = 0; y < h; ++y) {
        // The half width shrinks evenly downward. For 30 by 60 it is 2 + 13 = 15 at the top row
        // and about 2.2 at the bottom one.
        const double half = 2 + (w / 2.0 - 2) * (h - y) / h;
        // The frame moves the phase of the wave by three rows, so the wobble seems to climb the
        // funnel.
        const double shift = std::sin((y + frame * 3) * 0.4) * 2;
        // Dividing the row by 3 gives light and dark bands three rows high.
        Rect(p, int(w / 2.0 - half + shift), y, int(w / 2.0 + half + shift), y + 1, (y / 3) % 2 ? kGrey + 4 : kGrey + 6);
    }
    return p;
}

// A body lying where it fell: grey-brown, or bleached bones.
Picture RemainsPicture(const TypeLook& look, bool bones)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    if (bones) {
        // The spine runs along the ground with ribs crossing it at a slight slant; the skull at
        // the right end is drawn last and covers the spine's tip.
        Line(p, 3, h - 4.0, w - 4.0, h - 4.0, kWhite, look.large ? 2 : 1);
        for (int x = 6; x < w - 6; x += look.large ? 5 : 3) Line(p, x, h - 7.0, x + 1, h - 1.0, kWhite);
        Oval(p, w - 4.0, h - 5.0, look.large ? 5 : 3, look.large ? 4 : 2.5, kWhite, -1, false);
    } else {
        Oval(p, w / 2.0, h - 4.0, w * 0.42, look.large ? 5 : 3.5, 0, kBrown, true);
        // The head lies at the right and is grey, so it stands out from the brown body.
        Oval(p, w - 5.0, h - 5.0, look.large ? 6 : 3.5, look.large ? 5 : 3, 0, kGrey);
    }
    return p;
}

// The remaining types (effects, projectiles, smoke, companions and the
// like): a round blob of the type's own hue that pulses with the frame,
// with no head or legs, so that none is taken for a creature.
Picture FigurePicture(const TypeLook& look, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    // The radius goes from 30 to 42 percent of the shorter side over four frames. A picture 14
    // wide and 22 high gives 4.2 up to 5.9.
    const double r = std::min(w, h) * (0.3 + 0.04 * (frame % 4));
    // The centre rises as the radius grows, so the blob keeps its foot one pixel above the lower
    // edge instead of swelling in place.
    Oval(p, w / 2.0, h - r - 1, r, r, 0, kHue, true, 5);
    Oval(p, w / 2.0 - r / 3, h - r * 1.4 - 1, r / 4 + 0.5, r / 4 + 0.5, kWhite, -1, false);
    return p;
}

// ---- Buildings ----

// The finished building of its kind, standing on the footprint oval. Roofs
// are in the owner's colour, walls in wood, so that a building reads as a
// house of its tribe; each kind has a shape of its own.
void DrawBuilt(Picture& p, const TypeLook& look, Pose pose, int frame)
{
    const int w = p.width, h = p.height;
    // `ground` is the row the building stands on, one eighth of the height above the lower edge:
    // 42 for a picture 48 high. The cases measure foot parts from it and roofs from the top.
    const double cx = w / 2.0, ground = h - h / 8.0;
    const int door = kOutline;
    // Categories without a case of their own get the round hut, so a new structure kind still has
    // a picture.
    switch (look.category) {
    case ToUnderlying(ObjectCategory::Campfire): {
        // Eight stones at steps of 45 degrees, on a ring flattened to suggest a view from above.
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159 / 4;
            Oval(p, cx + std::cos(a) * w * 0.3, ground - h * 0.1 + std::sin(a) * h * 0.12, 3, 2, kGrey + 4, -1, true);
        }
        Line(p, cx - w * 0.2, ground - h * 0.05, cx + w * 0.2, ground - h * 0.18, kBrown + 2, 3);
        Line(p, cx - w * 0.2, ground - h * 0.18, cx + w * 0.2, ground - h * 0.05, kBrown + 3, 3);
        // The flicker is 0, 2 or 4, so the red tip leans -2, 0, +2 while the orange one leans the
        // opposite way.
        const double flicker = (frame % 3) * 2;
        // The flames go from large to small. In another order the red one would cover the yellow
        // core.
        Triangle(p, cx - w * 0.16, ground - h * 0.1, cx + w * 0.16, ground - h * 0.1, cx + flicker - 2, h * 0.2, kRed);
        Triangle(p, cx - w * 0.1, ground - h * 0.1, cx + w * 0.1, ground - h * 0.1, cx - flicker + 2, h * 0.35, kOrange);
        Triangle(p, cx - w * 0.05, ground - h * 0.1, cx + w * 0.05, ground - h * 0.1, cx, h * 0.5, kYellow);
        return;
    }
    case ToUnderlying(ObjectCategory::Carver): {
        // An open shed with a slanted roof over a block of stone being carved.
        Rect(p, int(w * 0.18), int(h * 0.35), int(w * 0.18) + 3, int(ground), kBrown + 2);
        Rect(p, int(w * 0.80), int(h * 0.5), int(w * 0.80) + 3, int(ground), kBrown + 2);
        // This triangle and the next share the diagonal from the lower left to the upper right
        // corner, and together make one slanted roof slab in two shades.
        Triangle(p, w * 0.08, h * 0.36, w * 0.95, h * 0.5, w * 0.08, h * 0.46, kMaterial + 3);
        Triangle(p, w * 0.95, h * 0.5, w * 0.95, h * 0.58, w * 0.08, h * 0.46, kMaterial + 5);
        Line(p, w * 0.08, h * 0.36, w * 0.95, h * 0.5, kOutline);
        Rect(p, int(cx - w * 0.14), int(ground - h * 0.32), int(cx + w * 0.14), int(ground), kGrey + 5);
        Rect(p, int(cx - w * 0.14), int(ground - h * 0.32), int(cx + w * 0.14), int(ground - h * 0.32) + 1, kOutline);
        Oval(p, cx, ground - h * 0.22, w * 0.05, h * 0.06, kGrey + 2, -1, false);
        Line(p, cx + w * 0.2, ground - h * 0.3, cx + w * 0.3, ground - h * 0.1, kBrown + 4, 2);
        return;
    }
    case ToUnderlying(ObjectCategory::Armory): {
        // A long house with a pitched roof and crossed spears before it.
        Rect(p, int(w * 0.1), int(h * 0.48), int(w * 0.9), int(ground), kBrown + 3);
        for (int x = int(w * 0.1); x < int(w * 0.9); x += 5) Rect(p, x, int(h * 0.48), x + 1, int(ground), kBrown + 1);
        Triangle(p, w * 0.04, h * 0.5, w * 0.96, h * 0.5, cx, h * 0.12, kMaterial + 4);
        Line(p, w * 0.04, h * 0.5, cx, h * 0.12, kOutline);
        Line(p, w * 0.96, h * 0.5, cx, h * 0.12, kOutline);
        Rect(p, int(cx - 4), int(ground - h * 0.22), int(cx + 4), int(ground), door);
        Line(p, cx - w * 0.3, ground, cx - w * 0.12, h * 0.3, kGrey + 6, 2);
        Line(p, cx - w * 0.12, ground, cx - w * 0.3, h * 0.3, kGrey + 6, 2);
        return;
    }
    case ToUnderlying(ObjectCategory::Nest): {
        Oval(p, cx, ground - h * 0.15, w * 0.42, h * 0.22, 0, kBrown);
        Oval(p, cx, ground - h * 0.22, w * 0.28, h * 0.1, kBrown + 1, -1, false);
        for (int k = -1; k <= 1; ++k) Oval(p, cx + k * w * 0.1, ground - h * 0.26, 3, 4, kWhite, -1, true);
        return;
    }
    case ToUnderlying(ObjectCategory::Farm): {
        Oval(p, cx, ground - h * 0.12, w * 0.42, h * 0.2, kGreen + 4, -1, false);
        // Seven posts, spaced evenly from 10 to 90 percent of the width, with one rail across
        // them.
        for (int k = 0; k <= 6; ++k) {
            const double x = w * 0.1 + k * w * 0.8 / 6;
            Rect(p, int(x), int(ground - h * 0.3), int(x) + 2, int(ground), kBrown + 3);
        }
        Line(p, w * 0.1, ground - h * 0.25, w * 0.9, ground - h * 0.25, kBrown + 5);
        return;
    }
    case ToUnderlying(ObjectCategory::Cistern): {
        Oval(p, cx, ground - h * 0.3, w * 0.35, h * 0.3, 0, kGrey);
        Oval(p, cx, ground - h * 0.55, w * 0.3, h * 0.08, kMaterial + 5, -1, true);
        return;
    }
    case ToUnderlying(ObjectCategory::TotemPole): {
        // A tall carved pole with faces and spread wings.
        Rect(p, int(cx - 4), int(h * 0.12), int(cx + 4), int(ground), kBrown + 3);
        const int faces[3] = {kRed, kYellow, kBlue};
        for (int k = 0; k < 3; ++k) {
            // The faces sit at 25, 45 and 65 percent of the height, each four rows high, with the
            // bare pole showing between them.
            const int y = int(h * 0.25 + k * h * 0.2);
            Rect(p, int(cx - 4), y, int(cx + 4), y + 4, faces[k]);
            Put(p, int(cx - 2), y + 1, kOutline);
            Put(p, int(cx + 1), y + 1, kOutline);
        }
        Triangle(p, cx - 4, h * 0.14, cx - w * 0.4, h * 0.08, cx - 4, h * 0.24, kMaterial + 5);
        Triangle(p, cx + 4, h * 0.14, cx + w * 0.4, h * 0.08, cx + 4, h * 0.24, kMaterial + 5);
        return;
    }
    case ToUnderlying(ObjectCategory::Altar):
    case ToUnderlying(ObjectCategory::RockIdol):
    case ToUnderlying(ObjectCategory::RockShrine): {
        Rect(p, int(w * 0.2), int(ground - h * 0.3), int(w * 0.8), int(ground), kGrey + 4);
        Rect(p, int(w * 0.15), int(ground - h * 0.36), int(w * 0.85), int(ground - h * 0.3), kGrey + 6);
        Rect(p, int(cx - w * 0.1), int(ground - h * 0.36), int(cx + w * 0.1), int(ground - h * 0.15), kMaterial + 5);
        // The altar, idol and shrine share the stone block and its cloth. The idol and the shrine
        // add a boulder on top, and look the same as each other.
        if (look.category != ToUnderlying(ObjectCategory::Altar)) Oval(p, cx, h * 0.3, w * 0.15, h * 0.2, 0, kGrey);
        return;
    }
    case ToUnderlying(ObjectCategory::Temple):
    case ToUnderlying(ObjectCategory::Tower): {
        // The tower is the temple at half the width, with its columns closer together. LookOfType
        // also makes its picture taller.
        const bool tower = look.category == ToUnderlying(ObjectCategory::Tower);
        const double half = tower ? w * 0.2 : w * 0.4;
        Rect(p, int(cx - half), int(h * 0.3), int(cx + half), int(ground), kGrey + 4);
        for (double x = cx - half + 2; x < cx + half - 2; x += tower ? 5 : 7)
            Rect(p, int(x), int(h * 0.3), int(x) + 2, int(ground), kGrey + 6);
        Triangle(p, cx - half - 3, h * 0.3, cx + half + 3, h * 0.3, cx, h * 0.05, kMaterial + 4);
        Rect(p, int(cx - 3), int(ground - h * 0.2), int(cx + 3), int(ground), door);
        return;
    }
    case ToUnderlying(ObjectCategory::Raft): {
        // Five logs, each two rows high at a spacing of three, so a clear row parts them; the
        // shade alternates as well.
        for (int k = 0; k < 5; ++k) Rect(p, int(w * 0.1), int(ground - 3 - k * 3), int(w * 0.9), int(ground - 1 - k * 3), kBrown + 2 + k % 2);
        Rect(p, int(cx), int(h * 0.2), int(cx) + 2, int(ground - 12), kBrown + 1);
        Triangle(p, cx + 2, h * 0.22, cx + 2, ground - 16, cx + w * 0.3, ground - 18, kMaterial + 6);
        return;
    }
    case ToUnderlying(ObjectCategory::SiegeEngine): {
        Rect(p, int(w * 0.15), int(ground - h * 0.3), int(w * 0.85), int(ground - h * 0.22), kBrown + 3);
        // Both wheel radii come from the height, so the wheels stay round whatever the picture's
        // proportions.
        Oval(p, w * 0.25, ground - h * 0.12, h * 0.12, h * 0.12, kBrown + 1, -1, true);
        Oval(p, w * 0.75, ground - h * 0.12, h * 0.12, h * 0.12, kBrown + 1, -1, true);
        Line(p, w * 0.4, ground - h * 0.26, w * 0.2, h * 0.15, kBrown + 4, 2);
        Oval(p, w * 0.2, h * 0.15, 3, 3, kGrey + 5, -1, true);
        // The one patch in the owner's colour, without which an engine would not show whose it is.
        Rect(p, int(w * 0.6), int(ground - h * 0.5), int(w * 0.7), int(ground - h * 0.26), kMaterial + 5);
        return;
    }
    default: {
        // A round hut: log walls under a dome of thatch in the tribe's colour.
        Rect(p, int(w * 0.15), int(h * 0.5), int(w * 0.85), int(ground), kBrown + 3);
        for (int x = int(w * 0.15); x < int(w * 0.85); x += 4) Rect(p, x, int(h * 0.5), x + 1, int(ground), kBrown + 1);
        Oval(p, cx, h * 0.52, w * 0.42, h * 0.4, 0, kMaterial);
        Rect(p, 0, int(h * 0.52), w, int(h * 0.52) + 1, -1);
        Rect(p, int(w * 0.15), int(h * 0.52), int(w * 0.85), int(h * 0.52) + 1, kOutline);
        Oval(p, cx, ground - h * 0.12, w * 0.08, h * 0.18, door, -1, false);
        Rect(p, int(cx - w * 0.08), int(ground - h * 0.12), int(cx + w * 0.08) + 1, int(ground), door);
        // The smoke is drawn in one frame out of three and only in use, so a working hut puffs and
        // an idle one does not.
        if (pose == Pose::InUse && frame % 3 == 1) Rect(p, int(cx + 4), 0, int(cx + 7), int(h * 0.12), kGrey + 5);
        return;
    }
    }
}

// The site of a building at construction stage 0..3: a roped-out
// footprint with stakes and a heap of wood and stone; posts go up, then
// walls rise between them, then the bare rafters of the roof. No roof is
// filled in until the building is finished, so a site never looks like a
// finished house, nor like a group of people.
void DrawSite(Picture& p, int stage)
{
    const int w = p.width, h = p.height;
    const double cx = w / 2.0, ground = h - h / 8.0;
    const double rx = w * 0.4, ry = h * 0.14;
    // Every second of 48 points is set, which makes the rope a dotted ring of 24 dots.
    for (int k = 0; k < 48; ++k) {
        const double a = k * 3.14159 * 2 / 48;
        if (k % 2 == 0) Put(p, int(cx + std::cos(a) * rx), int(ground - ry + std::sin(a) * ry), kYellow);
    }
    // Directions from the centre of the footprint, scaled by its two radii: one stake each at the
    // left, right, back and front.
    const double stakes[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : stakes) {
        const int x = int(cx + s[0] * rx), y = int(ground - ry + s[1] * ry);
        Rect(p, x - 1, y - 7, x + 1, y + 1, kBrown + 5);
        Rect(p, x - 1, y - 7, x + 1, y - 5, kWhite);
    }
    // The heap of materials before the site.
    Oval(p, cx + rx * 0.55, ground - 1, 5, 3, 0, kGrey);
    Line(p, cx + rx * 0.15, ground, cx + rx * 0.55, ground - 3, kBrown + 2, 2);
    Line(p, cx + rx * 0.15, ground - 3, cx + rx * 0.5, ground - 5, kBrown + 4, 2);
    // The stages add to one another: stage 0 has the rope, stakes and heap alone, and each later
    // stage keeps what the earlier ones drew.
    if (stage < 1) return;
    const double wallTop = h * 0.45, left = w * 0.18, right = w * 0.82;
    const int posts = 5;
    // Walls come before the posts although the posts go up a stage earlier, because the posts must
    // stay visible in front of them.
    if (stage >= 2) {
        // At stage 2 the wall reaches half its height. For a picture 48 high the full top is 21.6
        // and the foot 42 - 6.72 = 35.28, so the half wall starts at 28.44.
        const double top = stage >= 3 ? wallTop : (wallTop + ground - ry) / 2;
        Rect(p, int(left), int(top), int(right), int(ground - ry), kBrown + 3);
        for (int y = int(top); y < int(ground - ry); y += 3) Rect(p, int(left), y, int(right), y + 1, kBrown + 1);
    }
    for (int k = 0; k < posts; ++k) {
        // Five posts make four gaps, so the first and last land on the ends of the wall: x 10 and
        // x 49 at width 60.
        const int x = int(left + (right - left) * k / (posts - 1));
        Rect(p, x - 1, int(wallTop) - 2, x + 2, int(ground - ry) + 1, kBrown + 6);
        Rect(p, x - 1, int(wallTop) - 2, x + 2, int(wallTop) - 1, kOutline);
    }
    // The rafters meet in one point at 8 percent of the height, and the space between them stays
    // open.
    if (stage >= 3) {
        // Rafters only.
        Line(p, left - 3, wallTop, cx, h * 0.08, kBrown + 6, 2);
        Line(p, right + 3, wallTop, cx, h * 0.08, kBrown + 6, 2);
        Line(p, (left + cx) / 2, wallTop, cx, h * 0.08, kBrown + 5);
        Line(p, (right + cx) / 2, wallTop, cx, h * 0.08, kBrown + 5);
        Line(p, left, wallTop - 1, right, wallTop - 1, kBrown + 6, 2);
    }
}

// A wreck: a low heap of broken timber and stones.
void DrawWreck(Picture& p)
{
    const int w = p.width, h = p.height;
    const double cx = w / 2.0, ground = h - h / 8.0;
    Oval(p, cx, ground - h * 0.08, w * 0.4, h * 0.12, 0, kGrey);
    // The tops are spaced wider than the feet, so the beams lean differently; each second one is
    // four pixels shorter, and three browns take turns.
    for (int k = 0; k < 6; ++k)
        Line(p, cx - w * 0.3 + k * w * 0.1, ground - h * 0.05, cx - w * 0.25 + k * w * 0.12, ground - h * 0.25 + (k % 2) * 4,
             kBrown + 1 + k % 3, 2);
    Oval(p, cx - w * 0.1, ground - h * 0.15, 4, 3, kOutline, -1, false);
}

// Picks what to draw by pose, on an empty picture of the type's full size. All poses thus share
// one size and one ground line, and a building does not jump when its state changes.
Picture BuildingPicture(const TypeLook& look, Pose pose, int frame)
{
    Picture p = Blank(look.width, look.height);
    switch (pose) {
    // On a site the frame number is the construction stage and not a step of an animation. Values
    // past 3 stay at the last stage.
    case Pose::Site: DrawSite(p, std::clamp(frame, 0, 3)); break;
    case Pose::Wrecked: DrawWreck(p); break;
    // Damage is laid over the ordinary building, so it can still be recognised. The marks are
    // fractions of the size and do not depend on the kind.
    case Pose::Damaged: {
        DrawBuilt(p, look, pose, frame);
        // Soot and holes.
        Oval(p, look.width * 0.35, look.height * 0.45, look.width * 0.1, look.height * 0.1, kOutline, -1, false);
        Oval(p, look.width * 0.65, look.height * 0.65, look.width * 0.08, look.height * 0.08, kOutline, -1, false);
        Line(p, look.width * 0.5, look.height * 0.3, look.width * 0.6, look.height * 0.55, kOutline, 2);
        break;
    }
    // Leaves the picture empty but at full size, for the states that would otherwise draw the
    // building twice.
    case Pose::Blank: break;
    default: DrawBuilt(p, look, pose, frame); break;
    }
    return p;
}

// The posts of a planned site: frame 0 the signpost, a board in the owner's
// colour on a post; frame 1 the marker posts around it, a stake with a
// small flag. Thin and headless, unlike anyone who could stand there.
Picture PostPicture(const TypeLook& look, int frame)
{
    const int w = look.width, h = look.height;
    Picture p = Blank(w, h);
    const int cx = w / 2;
    Rect(p, cx - 1, 3, cx + 1, h, kBrown + 3);
    // The left half of the two-pixel post is drawn again in a lighter brown, as a lit edge.
    Rect(p, cx - 1, 3, cx, h, kBrown + 5);
    // Even frames are the signpost and odd ones the marker, so a frame above 1 repeats one of the
    // two.
    if (frame % 2 == 0) {
        Rect(p, 0, 2, w, 11, kOutline);
        Rect(p, 1, 3, w - 1, 10, kMaterial + 5);
        Rect(p, 3, 6, w - 3, 7, kWhite);
    } else {
        Triangle(p, cx + 1, 3, cx + 1, 10, w - 1.0, 6.5, kMaterial + 5);
        Line(p, cx + 1, 3, w - 1.0, 6.5, kOutline);
    }
    return p;
}

// ---- Hex items ----

// Grows `v` from its seedling size to full size with `g` (0..8).
double Grown(double seedling, double full, int g) { return seedling + (full - seedling) * std::clamp(g, 0, 8) / 8.0; }

// Shows no trace of the species, so each kind of tree leaves the same stump, of the same size in
// pixels whatever the picture's size.
void Stump(Picture& p)
{
    const double cx = p.width / 2.0;
    Rect(p, int(cx - 3), p.height - 6, int(cx + 3), p.height, kBrown + 2);
    Oval(p, cx, p.height - 6, 3, 1.5, kBrown + 6, -1, false);
}

// Draws a tree at growth stage `g`, standing on the lower edge of the picture. Height and crown
// both go through Grown, which treats stages above 8 as 8.
void DrawTree(Picture& p, int item, int g)
{
    const int w = p.width, h = p.height;
    const double cx = w / 2.0;
    // Stage 0 is the stump and not the smallest seedling; growth proper begins at 1.
    if (g == 0) return Stump(p);
    // For a picture 40 high the tree is 14 + 26 / 8 = 17.25 at stage 1, 27 at stage 4 and 40 at
    // stage 8.
    const double th = Grown(h * 0.35, h, g);  // height of the whole tree
    const double top = h - th;
    switch (HexItemId(item)) {
    case HexItemId::DouglasFir: {
        Rect(p, int(cx - 1), int(h - th * 0.2), int(cx + 2), h, kBrown + 1);
        for (int k = 0; k < 3; ++k) {
            // The three tiers cover 0 to 38, 24 to 60 and 48 to 82 percent of the height. They
            // overlap, so no trunk shows between them, and each is wider than the one above.
            const double y0 = top + k * th * 0.24, y1 = top + th * (0.38 + k * 0.22);
            const double half = Grown(4, w * 0.45, g) * (0.55 + 0.22 * k);
            Triangle(p, cx, y0, cx - half, y1, cx + half, y1, kGreen + 1 + k);
        }
        break;
    }
    case HexItemId::PalmTree: {
        const double bend = Grown(1, 5, g);
        for (int y = int(top + th * 0.15); y < h; ++y) {
            // `t` is 0 at the foot and 0.85 at the crown. Squaring it keeps the lower trunk nearly
            // upright: with a bend of 5, halfway up it has moved 1.25 pixels, at the crown 3.6.
            const double t = double(h - y) / th;
            const int x = int(cx + bend * t * t);
            Rect(p, x - 1, y, x + 2, y + 1, (y / 3) % 2 ? kBrown + 2 : kBrown + 4);
        }
        const double fx = cx + bend, fy = top + th * 0.15, reach = Grown(5, w * 0.48, g);
        for (int k = 0; k < 6; ++k) {
            // Odd fronds are turned by half a circle, which spreads them to both sides. The
            // absolute sine in the next line makes them all droop, never rise.
            const double a = -0.3 + k * 0.72;
            Line(p, fx, fy, fx + std::cos(a + 3.14159 * (k % 2)) * reach, fy + std::abs(std::sin(a)) * reach * 0.5 + 2,
                 kGreen + 3 + k % 3, 2);
        }
        Oval(p, fx, fy + 1, 2.5, 2, kBrown, -1, false);
        break;
    }
    case HexItemId::Bamboo: {
        for (int k = -2; k <= 2; ++k) {
            // The stalks have 75, 87.5, 100, 75 and 87.5 percent of the height from left to right,
            // so the clump has an uneven top.
            const double x = cx + k * w * 0.1, stalk = th * (0.75 + 0.25 * ((k + 2) % 3) / 2.0);
            // The joints are counted from the top of the picture and not of the stalk, so they
            // line up across the clump.
            for (int y = int(h - stalk); y < h; ++y) Put(p, int(x), y, (y % 6) == 0 ? kGreen + 2 : kYellow);
            Line(p, x, h - stalk * 0.7, x + 3, h - stalk * 0.8, kLeaf);
        }
        break;
    }
    case HexItemId::Savannah: {
        Line(p, cx, h, cx, top + th * 0.3, kBrown + 2, 2);
        Line(p, cx, top + th * 0.5, cx - w * 0.15, top + th * 0.25, kBrown + 2, 1);
        // Four steps from kGreen + 1 stay within the eight greens. The default eight would reach
        // one past the end of that ramp.
        Oval(p, cx, top + th * 0.2, Grown(5, w * 0.48, g), Grown(2.5, th * 0.18, g), 0, kGreen + 1, true, 4);
        break;
    }
    case HexItemId::Stunted: {
        Line(p, cx, h, cx - 2, top + th * 0.5, kBrown + 1, 2);
        Oval(p, cx - 1, top + th * 0.35, Grown(3, w * 0.3, g), Grown(3, th * 0.33, g), 0, kGreen, true, 5);
        break;
    }
    case HexItemId::Lucombeana: {
        Rect(p, int(cx - 1), int(top + th * 0.6), int(cx + 2), h, kBrown + 2);
        Oval(p, cx, top + th * 0.38, Grown(3, w * 0.32, g), Grown(4, th * 0.38, g), 0, kGreen + 1, true, 6);
        break;
    }
    default: {
        // The swamp tree: a thick trunk under a broad crown of three lobes.
        Rect(p, int(cx - 2), int(top + th * 0.5), int(cx + 2), h, kBrown + 1);
        Line(p, cx, top + th * 0.6, cx + w * 0.2, top + th * 0.4, kBrown + 1, 2);
        // The two side lobes come first, so that the taller middle one covers the seam between
        // them.
        const double r = Grown(3, w * 0.26, g);
        Oval(p, cx - r * 0.8, top + th * 0.36, r, Grown(3, th * 0.2, g), 0, kGreen, true, 5);
        Oval(p, cx + r * 0.8, top + th * 0.36, r, Grown(3, th * 0.2, g), 0, kGreen, true, 5);
        Oval(p, cx, top + th * 0.24, r * 1.1, Grown(3, th * 0.24, g), 0, kGreen + 1, true, 5);
        break;
    }
    }
}

// Low plants: bushes of their own shape and colour, growing with the stage.
void DrawPlant(Picture& p, int item, int g)
{
    const int w = p.width, h = p.height;
    const double cx = w / 2.0;
    // Plants have no stump: stage 0 still shows a small plant at 35 percent of full size, and
    // stage 4 one at 67.5 percent.
    const double s = Grown(0.35, 1.0, g);
    switch (HexItemId(item)) {
    case HexItemId::Lilies:
    case HexItemId::GiantLilyPads:
        Oval(p, cx - w * 0.15, h - 3, w * 0.2 * s + 1, 2, kGreen + 4, -1, true);
        Oval(p, cx + w * 0.18, h - 4, w * 0.16 * s + 1, 2, kGreen + 5, -1, true);
        // The flower is all that sets lilies apart from the giant pads.
        if (item == ToUnderlying(HexItemId::Lilies)) Oval(p, cx, h - 5, 1.5, 1.5, kWhite, -1, false);
        return;
    case HexItemId::Cattails:
        for (int k = -2; k <= 2; ++k) {
            // The stalks get taller from left to right, from 80 to 100 percent; the tallest ends
            // two pixels below the upper edge when full grown, which leaves room for its head.
            const double x = cx + k * 3, top = h - (h - 2) * s * (0.8 + 0.05 * (k + 2));
            Line(p, x, h, x, top, kGreen + 3);
            Rect(p, int(x) - 1, int(top), int(x) + 1, int(top) + 4, kBrown + 1);
        }
        return;
    case HexItemId::CenturyPlant:
        // Seven thin leaves with feet 2 pixels apart and tips up to 4, so the fan opens as the
        // plant grows.
        for (int k = -3; k <= 3; ++k) Triangle(p, cx + k * 2 - 1, h, cx + k * 2 + 1, h, cx + k * 4 * s, h - h * 0.4 * s, kCyan);
        // The flower stalk appears at full growth alone, so a ripe plant can be told from one a
        // stage younger.
        if (g >= 8) {
            Line(p, cx, h - h * 0.3, cx, 2, kGreen + 2);
            Oval(p, cx, 3, 2, 2, kYellow, -1, false);
        }
        return;
    case HexItemId::Fern:
    case HexItemId::ElephantEar:
        // The shade below uses k & 1 and not k % 2: for k = -1 the first gives 1 and the second
        // -1, which would make the left leaves darker than their partners on the right.
        for (int k = -2; k <= 2; ++k)
            Oval(p, cx + k * w * 0.14 * s, h - h * 0.4 * s, w * 0.1 * s + 1, h * 0.35 * s + 1, kGreen + 3 + (k & 1) * 2, -1, true);
        return;
    default: {
        // The spiky bushes, the pepper plant and the bromeliad: a mound of
        // spikes in the plant's own colour.
        int colour = kGreen + 3;
        // Each test may replace the green set above; the pepper plant passes them all and stays
        // green, to be marked by its red fruit further down.
        if (item == ToUnderlying(HexItemId::ReddishSpikyBush)) colour = kPink;
        if (item == ToUnderlying(HexItemId::OrangeSpikyBush)) colour = kOrange;
        if (item == ToUnderlying(HexItemId::GreenSpikyBush)) colour = kLeaf;
        if (item == ToUnderlying(HexItemId::Bromeliad)) colour = kRed;
        const double half = w * 0.42 * s, top = h - (h - 1) * s;
        // Each spike leans inward, its tip halfway between its own foot and the centre. Plain
        // green ones take turns with the plant's colour.
        for (int k = 0; k <= 6; ++k) {
            const double x = cx - half + 2 * half * k / 6;
            Triangle(p, x - 2, h, x + 2, h, (x + cx) / 2, top, k % 2 ? colour : kGreen + 1);
        }
        Oval(p, cx, h - h * 0.25 * s, half * 0.8 + 1, h * 0.25 * s + 1, colour, -1, true);
        if (item == ToUnderlying(HexItemId::PepperPlant))
            for (int k = -1; k <= 1; ++k) Oval(p, cx + k * half * 0.5, h - h * 0.3 * s, 1.5, 1.5, kRed, -1, false);
        return;
    }
    }
}

// Draws things that do not grow, so no stage comes in. Several tests take a range of ids and so
// depend on the order of HexItemId; an id inserted into a range takes on that range's picture.
void DrawMaterial(Picture& p, int item)
{
    const int w = p.width, h = p.height;
    const double cx = w / 2.0;
    const HexItemId id = HexItemId(item);
    if (id >= HexItemId::WaterBucket && id <= HexItemId::TarBucket) {
        Triangle(p, cx - 5, h - 9.0, cx + 5, h - 9.0, cx, h + 4.0, kBrown + 3);
        Rect(p, int(cx - 4), h - 9, int(cx + 4), h, kBrown + 3);
        Rect(p, int(cx - 5), h - 10, int(cx + 5), h - 8, kBrown + 6);
        return;
    }
    if (id >= HexItemId::Wood && id <= HexItemId::StoreWood) {
        // Two logs lie side by side, 3.5 pixels either way from the centre, and the third rests on
        // them four pixels higher.
        for (int k = 0; k < 3; ++k) {
            const double y = h - 2.5 - (k == 2 ? 4 : 0), x = cx + (k == 2 ? 0 : (k == 0 ? -3.5 : 3.5));
            Rect(p, int(x - 6), int(y - 2), int(x + 6), int(y + 2), kBrown + 3);
            Oval(p, x + 6, y, 2, 2, kBrown + 7, -1, false);
        }
        return;
    }
    if (id == HexItemId::Bone || id == HexItemId::StoreBone) {
        Line(p, cx - 5, h - 3.0, cx + 5, h - 3.0, kWhite, 2);
        Oval(p, cx - 6, h - 3.0, 1.5, 2, kWhite, -1, false);
        Oval(p, cx + 6, h - 3.0, 1.5, 2, kWhite, -1, false);
        return;
    }
    if (id >= HexItemId::SaurianEgg && id <= HexItemId::TRexEgg) {
        // One spot colour for each egg, in the order of the ids from SaurianEgg to TRexEgg. The
        // index is the distance from the first, so a fifth egg in that range would read past the
        // end.
        const int spots[4] = {kLeaf, kBlue, kOrange, kRed};
        Oval(p, cx, h - 5.0, 3.5, 4.5, kSkin + 7, -1, true);
        Put(p, int(cx) - 1, h - 6, spots[item - ToUnderlying(HexItemId::SaurianEgg)]);
        Put(p, int(cx) + 1, h - 4, spots[item - ToUnderlying(HexItemId::SaurianEgg)]);
        return;
    }
    if (id == HexItemId::Wall) {
        Rect(p, 2, 2, w - 2, h, kGrey + 4);
        for (int y = 2; y < h; y += 5) {
            Rect(p, 2, y, w - 2, y + 1, kGrey + 1);
            // The upright joints shift by 4, half a stone, in every second course: the courses at
            // rows 2, 7 and 12 start them at 2, 6 and 2.
            for (int x = 2 + ((y / 5) % 2) * 4; x < w - 2; x += 8) Rect(p, x, y, x + 1, std::min(y + 5, h), kGrey + 1);
        }
        return;
    }
    int colour = kGrey;
    if (id == HexItemId::LavaStone) colour = kBrown;
    // Gold and magic stone are one flat colour. For the others -1 marks that the heap is shaded
    // from a ramp, in which case Oval never uses the -1 as a colour.
    const int fill = id == HexItemId::Gold ? kYellow : id == HexItemId::MagicStone ? kViolet : -1;
    Oval(p, cx - 3, h - 4.0, 4.5, 3.5, fill, fill < 0 ? colour : -1, true);
    Oval(p, cx + 3, h - 3.5, 4, 3, fill, fill < 0 ? colour : -1, true);
    Oval(p, cx, h - 7.0, 3.5, 3, fill, fill < 0 ? colour + 1 : -1, true);
}

}  // namespace

// Builds the palette for one sprite: 64 entries of four bytes, with red, green and blue in the
// first three and the fourth left at 0. The id affects the kHue entries only; the other entries
// are the same for each sprite.
std::array<uint8_t, 256> SpriteColours(int id)
{
    std::array<uint8_t, 256> c{};
    // Channels run from 0 to 31. The clamp matters for the darker hue steps, which can fall below
    // zero and would wrap to a large value in a byte.
    auto set = [&](int i, int r, int g, int b) {
        c[size_t(4 * i)] = uint8_t(std::clamp(r, 0, 31));
        c[size_t(4 * i + 1)] = uint8_t(std::clamp(g, 0, 31));
        c[size_t(4 * i + 2)] = uint8_t(std::clamp(b, 0, 31));
    };
    set(kOutline, 2, 2, 2);
    set(kWhite, 31, 31, 31);
    // The sprite's own hue and four darker steps of it; the animals each
    // have a colour of their own, none of them an owner's colour.
    int hr = 8 + (id * 7) % 24, hg = 8 + (id * 13) % 24, hb = 8 + (id * 5) % 24;
    // Types not named here keep the hue worked out from the id, each channel between 8 and 31. Id
    // 10 gives 8 + 70 % 24 = 30, 8 + 130 % 24 = 18 and 8 + 50 % 24 = 10.
    switch (id) {
    case ToUnderlying(ObjectTypeId::Raptor): hr = 31, hg = 23, hb = 6; break;        // yellow ochre
    case ToUnderlying(ObjectTypeId::Pterodactyl): hr = 17, hg = 21, hb = 30; break;  // slate blue
    case ToUnderlying(ObjectTypeId::TRex): hr = 22, hg = 17, hb = 8; break;          // olive brown
    case ToUnderlying(ObjectTypeId::BeeSwarm): hr = 31, hg = 28, hb = 4; break;
    case ToUnderlying(ObjectTypeId::Shark): hr = 20, hg = 22, hb = 26; break;
    default: break;
    }
    // Step 0 is the brightest, so shapes on this ramp go from light at the top to dark below, the
    // reverse of the other ramps. The raptor's last step is 19, 11, 0, its blue stopped at zero.
    for (int k = 0; k < 5; ++k) set(kHue + k, hr - 3 * k, hg - 3 * k, hb - 3 * k);
    // Material group 1: byte 0 is the position in the owner's colour ramp,
    // dark at the top of the body, light below.
    for (int k = 0; k < 8; ++k) c[size_t(4 * (kMaterial + k))] = uint8_t(6 + 3 * k);
    // The greens, browns, greys and skin tones each have eight shades from dark to light. Drawing
    // code adds 0 to 7 to the base; a larger offset lands in another colour group.
    for (int k = 0; k < 8; ++k) set(kGreen + k, 2 + k, 10 + 2 * k, 2 + k);
    for (int k = 0; k < 8; ++k) set(kBrown + k, 10 + 2 * k, 6 + 2 * k, 2 + k);
    for (int k = 0; k < 8; ++k) set(kGrey + k, 8 + 3 * k, 8 + 3 * k, 9 + 3 * k);
    for (int k = 0; k < 8; ++k) set(kSkin + k, 16 + 2 * k, 11 + 2 * k, 7 + 2 * k);
    for (int k = 0; k < 16; ++k) {
        // A ring of hues: red, yellow, green, cyan, blue, magenta.
        const double a = k / 16.0 * 6.0;
        // `s` is the sector of the ring, 0 to 5, and `f` how far into it the entry lies. For k =
        // 4, a is 1.5, so s is 1, f is 15 and the colour is 16, 31, 0, a yellowish green.
        const int s = int(a), f = int((a - s) * 31);
        const int rgb[6][3] = {{31, f, 0}, {31 - f, 31, 0}, {0, 31, f}, {0, 31 - f, 31}, {f, 0, 31}, {31, 0, 31 - f}};
        set(kRamp + k, rgb[s][0], rgb[s][1], rgb[s][2]);
    }
    return c;
}

// Reduces a type to what the drawing needs: look, size, race and role. The tests run from special
// to general and the first match returns, so their order decides: remains, tribe members, types
// with a shape of their own, structures, then the rest.
TypeLook LookOfType(const ObjectType& t, int type)
{
    TypeLook l;
    // The clamp bounds the sizes derived below, also for a type whose radius is 0.
    const int radius = std::clamp<int>(t.FootprintRadius, 1, 4);
    const int category = t.Category;
    l.category = category;
    l.radius = radius;
    // A house for every structure that stays where it is built, also those
    // with a speed of their own (the carvers); rafts and engines move, and
    // are drawn in their own shapes no wider than a person.
    const bool building = t.BaseSpeed == 0 || (IsStructureCategory(category) && t.MovementClass < 7);
    // Remains lie on the ground whatever category they keep: a Saurian's
    // decaying body and skeleton stay in the Saurians' category, and drawn
    // by it they would stand like a living Saurian nobody can click.
    if (type >= ToUnderlying(ObjectTypeId::Decaying) && type <= ToUnderlying(ObjectTypeId::TRexSkeleton)) {
        // Even ids are drawn as bodies and odd ones as skeletons, which holds as long as the two
        // alternate in ObjectTypeId.
        l.look = type % 2 == 0 ? Look::Remains : Look::Bones;
        // The comparisons here and below rely on the order of the ids: tribe members first, then
        // the raptor, the T-rex last.
        l.large = type >= ToUnderlying(ObjectTypeId::DecayingTRex);
        l.width = l.large ? 60 : type >= ToUnderlying(ObjectTypeId::DecayingRaptor) ? 34 : 26;
        l.height = l.large ? 20 : 12;
        return l;
    }
    if (IsTribeMemberCategory(category)) {
        l.look = Look::Member;
        l.race = category;
        const bool shaman = type == ToUnderlying(ObjectTypeId::NeanderthalShaman) ||
                            type == ToUnderlying(ObjectTypeId::CromagnonShaman) ||
                            type == ToUnderlying(ObjectTypeId::SaurianShaman);
        // Shaman is tested first, so a shaman of either sex gets the feathers and never the dress.
        l.role = shaman ? 2 : t.TypeFlags.Sex == 2 ? 1 : 0;
        // Neanderthals stocky, Cromagnons tall, Saurians between.
        l.width = category == 1 ? 18 : category == 2 ? 16 : 18;
        l.height = category == 1 ? 28 : category == 2 ? 32 : 30;
        // Makes room for the feathers that MemberPicture draws above the lowered head.
        if (shaman) l.height += 4;
        return l;
    }
    switch (type) {
    case ToUnderlying(ObjectTypeId::Raptor): l.look = Look::Raptor, l.width = 34, l.height = 26; return l;
    case ToUnderlying(ObjectTypeId::Pterodactyl): l.look = Look::Pterodactyl, l.width = 48, l.height = 26; return l;
    case ToUnderlying(ObjectTypeId::TRex): l.look = Look::TRex, l.width = 70, l.height = 58; return l;
    case ToUnderlying(ObjectTypeId::BeeSwarm): l.look = Look::BeeSwarm, l.width = 18, l.height = 18; return l;
    case ToUnderlying(ObjectTypeId::Shark): l.look = Look::Shark, l.width = 36, l.height = 18; return l;
    case ToUnderlying(ObjectTypeId::Tornado): l.look = Look::Tornado, l.width = 30, l.height = 60; return l;
    case ToUnderlying(ObjectTypeId::Signpost):
    case ToUnderlying(ObjectTypeId::MarkerPost): l.look = Look::Post, l.width = 14, l.height = 26; return l;
    default: break;
    }
    // A construction outside the structure categories also counts, provided it stays in place.
    if (IsStructureCategory(category) || (building && t.TypeFlags.IsConstruction)) {
        l.look = Look::Building;
        // A radius of 1 gives 30 by 24 and 3 gives 90 by 72; 4 would be 120 by 96 and is held at
        // 100 by 80. Those that move are 14 to 32 wide.
        l.width = building ? std::clamp(30 * radius, 12, 100) : std::clamp(8 + 6 * radius, 12, 100);
        l.height = building ? std::clamp(24 * radius, 16, 80) : 24;
        if (category == ToUnderlying(ObjectCategory::TotemPole) || category == ToUnderlying(ObjectCategory::Tower))
            l.height = std::min(l.height + 24, 100);
        return l;
    }
    // `look` is not set on this path and keeps TypeLook's initial value. Something that moves is
    // 14 + 8 = 22 high with one storey and 46 with four.
    l.width = std::clamp(building ? 30 * radius : 8 + 6 * radius, 12, 100);
    l.height = std::clamp(building ? 24 * radius : 14 + 8 * std::clamp<int>(t.HeightStoreys, 1, 4), 16, 80);
    return l;
}

// Maps a state to the pose to draw. The same state can mean different things for a building and a
// creature, so the look decides which table applies; states not listed fall back to the finished
// building or to standing.
Pose PoseOfState(int state, const TypeLook& look)
{
    const ObjectState s = ObjectState(state);
    if (look.look == Look::Building) {
        switch (s) {
        case ObjectState::UnderConstruction: return Pose::Site;
        case ObjectState::InUse: return Pose::InUse;
        case ObjectState::Damaged: return Pose::Damaged;
        case ObjectState::Wrecked: return Pose::Wrecked;
        // The extra layers would lay the house over itself again.
        case ObjectState::LayerA:
        case ObjectState::LayerB: return Pose::Blank;
        default: return Pose::Built;
        }
    }
    switch (s) {
    case ObjectState::NoneCarrying:
    case ObjectState::WalkingCarrying: return Pose::Carry;
    case ObjectState::Walking:
    case ObjectState::TurningPositive:
    case ObjectState::TurningNegative:
    case ObjectState::Running: return Pose::Walk;
    case ObjectState::Strike:
    case ObjectState::Striking:
    case ObjectState::TRexArmed:
    case ObjectState::TakeAndPut:
    case ObjectState::CatapultArming: return Pose::Work;
    case ObjectState::DeathAnimation:
    case ObjectState::CorpseTurning:
    case ObjectState::Dying: return Pose::Dead;
    default: return Pose::Stand;
    }
}

// Runs the drawing function for the look. The animals know nothing of facing and are turned here,
// while a member draws its own. The swarm, tornado, remains, buildings, posts and blobs look the
// same from all sides.
Picture TypePicture(const TypeLook& look, Pose pose, int facing, int frame)
{
    auto side = [&](Picture p) { return FacesLeft(facing) ? Mirrored(p) : p; };
    switch (look.look) {
    case Look::Member: return MemberPicture(look, pose, facing, frame);
    case Look::Raptor: return side(RaptorPicture(look, pose, frame));
    case Look::Pterodactyl: return side(PterodactylPicture(look, pose, frame));
    case Look::TRex: return side(TRexPicture(look, pose, frame));
    case Look::BeeSwarm: return BeeSwarmPicture(look, frame);
    case Look::Shark: return side(SharkPicture(look, frame));
    case Look::Tornado: return TornadoPicture(look, frame);
    case Look::Remains: return RemainsPicture(look, false);
    case Look::Bones: return RemainsPicture(look, true);
    case Look::Building: return BuildingPicture(look, pose, frame);
    case Look::Post: return PostPicture(look, frame);
    case Look::Figure: break;
    }
    return FigurePicture(look, frame);
}

// The shadow is three quarters of the sprite's width and a sixth of it high: 45 by 10 for a width
// of 60. The lower limits of 6 and 4 keep it visible under very small things.
Picture ShadowPicture(int width)
{
    const int w = std::max(6, width * 3 / 4), h = std::max(4, width / 6);
    Picture p = Blank(w, h);
    Oval(p, w / 2.0, h / 2.0, w / 2.0, h / 2.0, kHalfShadow, -1, false);
    return p;
}

// Chooses between tree, low plant and material. Trees are listed by name and tested before the
// plant range; an id that fits neither goes to DrawMaterial, which ignores the growth and ends in
// a heap of stones for ids it does not know.
Picture ItemPicture(int item, int grown, int width, int height)
{
    Picture p = Blank(width, height);
    const HexItemId id = HexItemId(item);
    const bool tree = id == HexItemId::SwampTree || id == HexItemId::Lucombeana || id == HexItemId::Bamboo ||
                      id == HexItemId::PalmTree || id == HexItemId::DouglasFir || id == HexItemId::Savannah ||
                      id == HexItemId::Stunted;
    if (tree) DrawTree(p, item, grown);
    else if (id >= kFirstPlantItem && id <= kLastPlantItem) DrawPlant(p, item, grown);
    else DrawMaterial(p, item);
    return p;
}

// Cuts one horizontal strip out of a picture. Strips are counted from the bottom, and `top`
// returns the row where the strip begins, so that it can be put back in place.
Picture PictureStrip(const Picture& picture, int strip, int strips, int stripHeight, int& top)
{
    const int bottom = picture.height - strip * stripHeight;
    // The last strip takes all that is left, so it may be higher than `stripHeight`. A height of
    // 100 in three strips of 32 gives rows 68 to 99, 36 to 67 and 0 to 35.
    top = strip == strips - 1 ? 0 : std::max(0, bottom - stripHeight);
    // A strip that lies wholly above a low picture is still returned, as a blank of one pixel, so
    // no picture has a size of zero. With height 20 and strips of 32, strip 1 has its bottom at
    // -12.
    if (bottom <= top) {
        top = 0;
        return Blank(1, 1);
    }
    Picture p = Blank(picture.width, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x) p.pixels[size_t((y - top) * p.width + x)] = picture.At(x, y);
    return p;
}

}  // namespace sample_art
