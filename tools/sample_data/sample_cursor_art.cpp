#include "sample_cursor_art.h"

#include "render/sprite_frame_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using sprite_writer::Picture;

enum Colour : int {
    kClear = -1,
    kDark = 1,
    kWhite = 2,
    kGold = 3,
    kRed = 4,
    kGreen = 5,
    kBlue = 6,
    kGrey = 7,
    kBrown = 8,
    kPurple = 9,
    kTeal = 10,
    kSky = 11,
};

std::array<uint8_t, 256> Palette()
{
    std::array<uint8_t, 256> c{};
    const uint8_t rgb[12][3] = {{0, 0, 0},   {2, 2, 3},   {31, 31, 31}, {31, 25, 6},  {30, 5, 4},   {6, 26, 8},
                                {8, 12, 30}, {18, 18, 18}, {20, 13, 6}, {22, 8, 26}, {6, 24, 24}, {16, 26, 31}};
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k) c[size_t(4 * i + k)] = rgb[i][k];
    return c;
}

// Pictures are 16 x 16 and centred on the frame's origin.
constexpr int kSize = 16, kMid = 8;

Picture Blank(int w = kSize, int h = kSize) { return Picture{w, h, std::vector<int>(size_t(w * h), kClear)}; }

void Put(Picture& p, int x, int y, int c)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[size_t(y * p.width + x)] = c;
}

// The pixel at (x, y); outside the picture counts as painted.
int Get(const Picture& p, int x, int y)
{
    return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.pixels[size_t(y * p.width + x)] : kDark;
}

// A stroke from (x0, y0) to (x1, y1): a dark rim one pixel around it, then
// the stroke itself in `c`.
void Stroke(Picture& p, int x0, int y0, int x1, int y1, int c)
{
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
            if (pass == 1) {
                Put(p, x, y, c);
                continue;
            }
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (Get(p, x + dx, y + dy) == kClear) Put(p, x + dx, y + dy, kDark);
        }
}

void Ring(Picture& p, double radius, int c)
{
    for (int a = 0; a < 64; ++a) {
        const double t = a * 3.14159265358979 / 32;
        Put(p, kMid + int(std::lround(radius * std::cos(t))), kMid + int(std::lround(radius * std::sin(t))), c);
    }
}

// The eight screen-edge directions, up first, clockwise.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// An arrow toward direction d; with a bar across its tip where the view
// cannot scroll further.
Picture Arrow(int d, bool limit)
{
    Picture p = Blank();
    const int tipX = kMid + 6 * kDirX[d], tipY = kMid + 6 * kDirY[d];
    Stroke(p, kMid - 5 * kDirX[d], kMid - 5 * kDirY[d], tipX, tipY, limit ? kGrey : kGold);
    for (int side : {3, 5}) {
        const int a = (d + side) % 8;
        Stroke(p, tipX, tipY, tipX + 4 * kDirX[a], tipY + 4 * kDirY[a], limit ? kGrey : kGold);
    }
    if (limit)
        for (int side : {2, 6}) {
            const int a = (d + side) % 8;
            Stroke(p, tipX + kDirX[d], tipY + kDirY[d], tipX + kDirX[d] + 3 * kDirX[a], tipY + kDirY[d] + 3 * kDirY[a],
                   kRed);
        }
    return p;
}

// The normal arrow: its tip on the origin.
Picture NormalArrow()
{
    Picture p = Blank(12, 18);
    Stroke(p, 0, 0, 0, 14, kWhite);
    Stroke(p, 0, 0, 10, 10, kWhite);
    Stroke(p, 0, 14, 4, 10, kWhite);
    Stroke(p, 4, 10, 10, 10, kWhite);
    for (int y = 2; y < 12; ++y)
        for (int x = 1; x < y && x < 9 && !(y > 9 && x > 3); ++x) Put(p, x, y, kGrey);
    return p;
}

// The order cursors, frame 0..3 of their pulse.
Picture Order(int kind, int pulse)
{
    Picture p = Blank();
    const int r = 4 + pulse;
    switch (kind) {
    case 0:  // drag: a dashed box whose dashes run round
        for (int i = 0; i < 4 * 2 * r; ++i) {
            if ((i + pulse) % 4 >= 2) continue;
            const int side = i / (2 * r), k = i % (2 * r) - r;
            const int x = side == 0 ? k : side == 1 ? r : side == 2 ? -k : -r;
            const int y = side == 0 ? -r : side == 1 ? k : side == 2 ? r : -k;
            Put(p, kMid + x, kMid + y, kWhite);
        }
        break;
    case 1:  // use: a ring round a dot
        Ring(p, r, kGreen);
        Stroke(p, kMid, kMid, kMid, kMid, kGreen);
        break;
    case 2:  // move: four arrowheads pointing in
        for (int d = 0; d < 8; d += 2) Stroke(p, kMid + r * kDirX[d], kMid + r * kDirY[d], kMid + 2 * kDirX[d], kMid + 2 * kDirY[d], kBlue);
        break;
    case 3:  // select: corner brackets
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                Stroke(p, kMid + sx * r, kMid + sy * r, kMid + sx * (r - 3), kMid + sy * r, kGold);
                Stroke(p, kMid + sx * r, kMid + sy * r, kMid + sx * r, kMid + sy * (r - 3), kGold);
            }
        break;
    default:  // attack: a cross
        Stroke(p, kMid - r, kMid - r, kMid + r, kMid + r, kRed);
        Stroke(p, kMid - r, kMid + r, kMid + r, kMid - r, kRed);
        break;
    }
    return p;
}

// A refused order: the order's picture in grey under a red bar.
Picture Refused(int kind)
{
    Picture p = Order(kind, 1);
    for (int& v : p.pixels)
        if (v != kClear && v != kDark) v = kGrey;
    Stroke(p, 2, 13, 13, 2, kRed);
    return p;
}

// A ritual's animation: sparks round a ring, one of them bright and
// running round; blocked: the ring grey under a red bar.
Picture Ritual(int colour, int frame, bool blocked)
{
    Picture p = Blank();
    Ring(p, 6, blocked ? kGrey : colour);
    if (blocked) {
        Stroke(p, 2, 13, 13, 2, kRed);
        return p;
    }
    const double t = frame * 3.14159265358979 / 8;
    const int x = kMid + int(std::lround(6 * std::cos(t))), y = kMid + int(std::lround(6 * std::sin(t)));
    Stroke(p, x, y, x, y, kWhite);
    Put(p, kMid, kMid, colour);
    return p;
}

}  // namespace

SpriteFileContents SampleCursorArt()
{
    std::vector<Picture> frames(kSampleCursorFrames);
    // Drag 0-3, use 4-7, move 8-11, select 12-15, attack 16-19.
    for (int kind = 0; kind < 5; ++kind)
        for (int pulse = 0; pulse < 4; ++pulse) frames[size_t(4 * kind + pulse)] = Order(kind, pulse);
    frames[20] = Refused(1);
    frames[21] = Refused(2);
    frames[22] = NormalArrow();
    for (int d = 0; d < 8; ++d) {
        frames[size_t(23 + d)] = Arrow(d, true);
        frames[size_t(31 + d)] = Arrow(d, false);
    }
    frames[39] = Refused(4);
    // Earth 40-55, Death 56-71, the fourth 72-87, Sky 88-103; blocked Earth,
    // Death, the fourth, Sky at 104-107.
    const int colours[4] = {kBrown, kPurple, kTeal, kSky};
    for (int r = 0; r < 4; ++r) {
        for (int f = 0; f < 16; ++f) frames[size_t(40 + 16 * r + f)] = Ritual(colours[r], f, false);
        frames[size_t(104 + r)] = Ritual(colours[r], 0, true);
    }

    SpriteFileContents contents;
    contents.colours = Palette();
    for (size_t f = 0; f < frames.size(); ++f) {
        const Picture& p = frames[f];
        const bool centred = f != 22;
        const int16_t x = centred ? int16_t(-p.width / 2) : 0, y = centred ? int16_t(-p.height / 2) : 0;
        contents.frames.push_back(sprite_writer::PlainFrame(sprite_writer::EncodePicture(p), x, y, uint16_t(p.width)));
    }
    contents.bounds = {-kMid, -kMid, 11, 17};
    return contents;
}
