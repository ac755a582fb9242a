#include "sample_art.h"

#include "sample_files.h"
#include "sample_cursor_art.h"
#include "sample_interface_art.h"

#include "objects/object_category.h"
#include "objects/object_type_table.h"
#include "platform/data_path.h"
#include "platform/system_palette.h"
#include "render/colour_tables.h"
#include "render/sprite_frame_writer.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace fs = std::filesystem;
using sprite_writer::Picture;

namespace {

// ---- Colours of every sample sprite (5 bits per channel) ----

constexpr int kOutline = 1, kWhite = 2, kHue = 3, kMaterial = 8, kGreen = 16, kBrown = 24, kGrey = 32, kSkin = 40,
              kRamp = 48;

std::array<uint8_t, 256> SpriteColours(int hue)
{
    std::array<uint8_t, 256> c{};
    auto set = [&](int i, int r, int g, int b) {
        c[size_t(4 * i)] = uint8_t(std::clamp(r, 0, 31));
        c[size_t(4 * i + 1)] = uint8_t(std::clamp(g, 0, 31));
        c[size_t(4 * i + 2)] = uint8_t(std::clamp(b, 0, 31));
    };
    set(kOutline, 2, 2, 2);
    set(kWhite, 31, 31, 31);
    // The sprite's own hue and four darker steps of it.
    const int hr = 8 + (hue * 7) % 24, hg = 8 + (hue * 13) % 24, hb = 8 + (hue * 5) % 24;
    for (int k = 0; k < 5; ++k) set(kHue + k, hr - 3 * k, hg - 3 * k, hb - 3 * k);
    // Material group 1: byte 0 is the position in the owner's colour ramp,
    // dark at the top of the body, light below.
    for (int k = 0; k < 8; ++k) c[size_t(4 * (kMaterial + k))] = uint8_t(6 + 3 * k);
    for (int k = 0; k < 8; ++k) set(kGreen + k, 2 + k, 10 + 2 * k, 2 + k);
    for (int k = 0; k < 8; ++k) set(kBrown + k, 10 + 2 * k, 6 + 2 * k, 2 + k);
    for (int k = 0; k < 8; ++k) set(kGrey + k, 8 + 3 * k, 8 + 3 * k, 9 + 3 * k);
    for (int k = 0; k < 8; ++k) set(kSkin + k, 16 + 2 * k, 11 + 2 * k, 7 + 2 * k);
    for (int k = 0; k < 16; ++k) {
        // A ring of hues: red, yellow, green, cyan, blue, magenta.
        const double a = k / 16.0 * 6.0;
        const int s = int(a), f = int((a - s) * 31);
        const int rgb[6][3] = {{31, f, 0}, {31 - f, 31, 0}, {0, 31, f}, {0, 31 - f, 31}, {f, 0, 31}, {31, 0, 31 - f}};
        set(kRamp + k, rgb[s][0], rgb[s][1], rgb[s][2]);
    }
    return c;
}

// ---- Pictures ----

Picture Blank(int width, int height)
{
    Picture p;
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    p.pixels.assign(size_t(p.width) * size_t(p.height), -1);
    return p;
}

void Put(Picture& p, int x, int y, int v)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = v;
}

void Ellipse(Picture& p, double cx, double cy, double rx, double ry, int (*colour)(int y, int top, int bottom, int ctx),
             int ctx, bool outline)
{
    const int top = int(cy - ry), bottom = int(cy + ry);
    for (int y = top; y <= bottom; ++y)
        for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            Put(p, x, y, outline && d > 0.7 ? kOutline : colour(y, top, bottom, ctx));
        }
}

void Box(Picture& p, int left, int top, int right, int bottom, int v)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) Put(p, x, y, v);
}

int Shaded(int y, int top, int bottom, int first) { return first + std::clamp(8 * (y - top) / std::max(bottom - top + 1, 1), 0, 7); }

// Screen directions of the six hex facings (north first, clockwise).
constexpr int kFacingDx[6] = {0, 2, 2, 0, -2, -2};
constexpr int kFacingDy[6] = {-2, -1, 1, 2, 1, -1};

// A creature: legs that swing with the frame, a body in material colours, a
// belt in the type's hue and a head turned to the facing.
Picture Creature(int width, int height, int facing, int frame)
{
    Picture p = Blank(width, height);
    const double cx = width / 2.0;
    const int legTop = height * 3 / 4, swing = (frame % 4 == 1) ? 2 : (frame % 4 == 3) ? -2 : 0;
    Box(p, int(cx) - width / 6 + swing, legTop, int(cx) - width / 6 + swing + 2, height, kBrown + 2);
    Box(p, int(cx) + width / 6 - swing - 2, legTop, int(cx) + width / 6 - swing, height, kBrown + 2);
    Ellipse(p, cx, height * 0.55, width * 0.38, height * 0.27, Shaded, kMaterial, true);
    Box(p, int(cx - width * 0.3), int(height * 0.6), int(cx + width * 0.3), int(height * 0.6) + 2, kHue);
    const double hr = std::max(2.0, width / 7.0);
    const double hx = cx + kFacingDx[facing % 6] * hr / 2, hy = hr + 1;
    Ellipse(p, hx, hy, hr, hr, Shaded, kSkin, true);
    Put(p, int(hx + kFacingDx[facing % 6] * hr / 3), int(hy + kFacingDy[facing % 6] * hr / 4), kOutline);
    return p;
}

// A building: walls, a door on the facing's side and a roof in material
// colours; later frames add smoke above the roof.
Picture Building(int width, int height, int facing, int frame)
{
    Picture p = Blank(width, height);
    const int wallTop = height / 2;
    Box(p, 1, wallTop, width - 1, height, kBrown + 3);
    Box(p, 1, wallTop, width - 1, wallTop + 1, kOutline);
    const int door = (facing % 6 < 3) ? width * 2 / 3 : width / 3;
    Box(p, door - 2, height - height / 5, door + 2, height, kOutline);
    for (int y = height / 6; y < wallTop; ++y) {
        const int half = (y - height / 6 + 1) * width / 2 / std::max(wallTop - height / 6, 1);
        for (int x = width / 2 - half; x < width / 2 + half; ++x) Put(p, x, y, Shaded(y, height / 6, wallTop, kMaterial));
    }
    if (frame % 3 == 1) Box(p, width / 2 + 2, 0, width / 2 + 4, height / 6, kGrey + 5);
    return p;
}

// A hex item by its class: plants grow with the frame, everything else is a
// heap of the item's colour.
Picture Item(int width, int height, int itemClass, int frame, int hue)
{
    Picture p = Blank(width, height);
    if (itemClass == 5) {
        const int trunk = height / 3;
        Box(p, width / 2 - 1, height - trunk, width / 2 + 2, height, kBrown + 1);
        const double r = std::max(3.0, width * (0.25 + 0.03 * (frame % 6)));
        Ellipse(p, width / 2.0, (height - trunk) / 2.0 + 1, r, (height - trunk) / 2.0, Shaded, kGreen, true);
    } else {
        Ellipse(p, width / 2.0, height * 0.65, width * 0.42, height * 0.33, Shaded, hue % 2 ? kGrey : kBrown, true);
        Put(p, width / 2 + (frame % 3) - 1, int(height * 0.5), kWhite);
    }
    return p;
}

// An effect: a translucent ring that grows with the frame.
Picture Effect(int size, int frame, int frames)
{
    Picture p = Blank(size, size);
    const double r = 2.0 + (size / 2.0 - 2.0) * (frame + 1) / std::max(frames, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            const int blend = d > r - 2 ? 0 : d > r / 2 ? 2 : 1;
            Put(p, x, y, (kRamp + (frame + int(d)) % 16) | blend << 8);
        }
    return p;
}

// Interface art: a framed box with a mark that tells the frames apart.
Picture Panel(int width, int height, int frame)
{
    Picture p = Blank(width, height);
    Box(p, 0, 0, width, height, kGrey + 6);
    Box(p, 1, 1, width - 1, height - 1, kGrey + 2 + frame % 3);
    const int mark = std::min(width, height) / 3;
    Box(p, width / 2 - mark / 2, height / 2 - mark / 2, width / 2 + (mark + 1) / 2, height / 2 + (mark + 1) / 2,
        kRamp + frame % 16);
    return p;
}

// Columns of the 5x7 face, bit 0 the top row, characters 32..126.
constexpr uint8_t kFace[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x56, 0x20, 0x50}, {0x00, 0x08, 0x07, 0x03, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x2A, 0x1C, 0x7F, 0x1C, 0x2A}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x00, 0x60, 0x60, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x72, 0x49, 0x49, 0x49, 0x46}, {0x21, 0x41, 0x49, 0x4D, 0x33}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x31}, {0x41, 0x21, 0x11, 0x09, 0x07},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x46, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x00, 0x14, 0x00, 0x00},
    {0x00, 0x40, 0x34, 0x00, 0x00}, {0x00, 0x08, 0x14, 0x22, 0x41}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x59, 0x09, 0x06}, {0x3E, 0x41, 0x5D, 0x59, 0x4E},
    {0x7C, 0x12, 0x11, 0x12, 0x7C}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x41, 0x3E}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x73}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x1C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x26, 0x49, 0x49, 0x49, 0x32}, {0x03, 0x01, 0x7F, 0x01, 0x03}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x59, 0x49, 0x4D, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x41},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x41, 0x7F}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x03, 0x07, 0x08, 0x00}, {0x20, 0x54, 0x54, 0x78, 0x40},
    {0x7F, 0x28, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x28}, {0x38, 0x44, 0x44, 0x28, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x00, 0x08, 0x7E, 0x09, 0x02}, {0x0C, 0x52, 0x52, 0x52, 0x3E},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x40, 0x3D, 0x00},
    {0x7F, 0x10, 0x28, 0x44, 0x00}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x78, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x24},
    {0x04, 0x04, 0x3F, 0x44, 0x24}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x77, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

constexpr int kGlyphFrames = 160;

// The interface font's glyphs 28, 29 and 30 mark a unit's sex in its title:
// male, female and Saurian, in the columns of the 5x7 face.
constexpr int kFirstSexGlyph = 28;
constexpr uint8_t kSexFace[3][5] = {
    {0x30, 0x48, 0x4D, 0x33, 0x07},
    {0x06, 0x29, 0x79, 0x26, 0x00},
    {0x04, 0x4E, 0x3F, 0x4E, 0x04},
};

// Glyph 31 is the check mark a menu puts before its chosen line.
constexpr int kCheckGlyph = 31;
constexpr uint8_t kCheckFace[5] = {0x18, 0x30, 0x18, 0x0C, 0x06};

// Glyph `frame` of a font drawn at `scale`, with a shadow one pixel down and
// right when `shadow`. Frames below 32 are blank but the sex glyphs and the
// check mark; 128 and
// up (the accented letters) show the plain vowel shape.
Picture Glyph(int frame, int scale, bool shadow)
{
    const int extra = shadow ? 1 : 0;
    const int height = 8 * scale + extra;
    const bool sexGlyph = frame >= kFirstSexGlyph && frame < kFirstSexGlyph + 3;
    if (frame < 32 && !sexGlyph && frame != kCheckGlyph) return Blank(3 * scale, height);
    const uint8_t* columns = sexGlyph              ? kSexFace[frame - kFirstSexGlyph]
                             : frame == kCheckGlyph ? kCheckFace
                                                    : kFace[frame < 127 ? frame - 32 : 'o' - 32];
    int used = 5;
    while (used > 1 && columns[used - 1] == 0) --used;
    int first = 0;
    while (first < used - 1 && columns[first] == 0) ++first;
    if (frame == ' ') first = 0, used = 3;
    Picture p = Blank((used - first) * scale + extra, height);
    for (int c = first; c < used; ++c)
        for (int r = 0; r < 7; ++r) {
            if (!(columns[c] >> r & 1)) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const int x = (c - first) * scale + dx, y = r * scale + dy;
                    if (shadow) Put(p, x + 1, y + 1, kOutline);
                }
        }
    for (int c = first; c < used; ++c)
        for (int r = 0; r < 7; ++r) {
            if (!(columns[c] >> r & 1)) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) Put(p, (c - first) * scale + dx, r * scale + dy, kWhite);
        }
    return p;
}

// ---- Sprite files ----

// One sprite file to write: what its pictures are.
// Hex item i is drawn with sprite 180 + i, after the object types.
constexpr int kHexItemSpriteBase = kObjectTypeCount;
// The cursor's own art.
constexpr int kCursorArtId = 285;

struct SpriteJob {
    enum Kind { Type, HexItem, Effect, Interface, Font } kind = Type;
    int id = 0;  // type, hex item, sprite id
    bool dictionaryCoded = false;
};

// Sprites that share the shared dictionary and a cache of coded frames.
class ArtWriter {
public:
    std::vector<uint8_t> Encode(const Picture& picture, bool dictionaryCoded, int16_t x, int16_t y)
    {
        const sprite_writer::Rows rows = sprite_writer::EncodePicture(picture);
        if (!dictionaryCoded) return sprite_writer::PlainFrame(rows, x, y, uint16_t(picture.width));
        // The same rows and seed code to the same words: pairs already held
        // are found at their first index.
        std::mt19937 rng(uint32_t(rows.size() * 7919 + picture.width));
        return sprite_writer::DictFrame(rows, dictionary_, rng, 0.5, x, y, uint16_t(picture.width));
    }
    // Frames of a picture kind drawn once per key and reused.
    template <class Make>
    const std::vector<uint8_t>& Frame(const std::tuple<int, int, int, int, int, int>& key, bool dictionaryCoded,
                                      Make make)
    {
        auto& cache = dictionaryCoded ? dictCache_ : plainCache_;
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, make()).first;
        return it->second;
    }
    const std::vector<uint32_t>& DictionaryWords() const { return dictionary_.Words(); }

private:
    sprite_writer::FrameDictionaryBuilder dictionary_;
    std::map<std::tuple<int, int, int, int, int, int>, std::vector<uint8_t>> plainCache_, dictCache_;
};

// Number of images of a type's sprite: the end of its last animation's images.
int TypeImageCount(const ObjectType& t)
{
    const uint32_t perStep = uint32_t(t.FrameStride) + (t.ArtFlags.HasExtraSet ? 1 : 0);
    uint32_t end = 0;
    for (const AnimationRecord& a : t.Animations) {
        const uint32_t sets = a.SetCount + (a.ExtraMode == 1 ? 1 : 0);
        const uint32_t steps = a.Frames + (a.ExtraMode == 2 ? 1 : 0);
        end = std::max(end, a.FirstImage + perStep * sets * steps * a.Facings);
    }
    return int(std::clamp<uint32_t>(end, 1, 60000));
}

// The facing and frame image `image` of a type shows.
std::pair<int, int> TypeImagePose(const ObjectType& t, int image)
{
    for (const AnimationRecord& a : t.Animations) {
        const int frames = std::max<int>(a.Frames, 1), facings = std::max<int>(a.Facings, 1);
        const int stride = std::max<int>(t.FrameStride, 1);
        const int span = frames * facings * stride;
        if (image < int(a.FirstImage) || a.Frames == 0) continue;
        const int o = (image - int(a.FirstImage)) % span;
        return {(o / (frames * stride)) % 6, (o / stride) % frames};
    }
    return {0, 0};
}

SpriteFileContents TypeSprite(ArtWriter& art, const ObjectType& t, int type, bool dict)
{
    SpriteFileContents s;
    s.version = dict ? 4 : 3;
    const int radius = std::clamp<int>(t.FootprintRadius, 1, 4);
    // A house for every structure that stays where it is built, also those
    // with a speed of their own (the carvers); rafts and engines move.
    const bool building = t.BaseSpeed == 0 || (IsStructureCategory(t.Category) && t.MovementClass < 7);
    const int width = std::clamp(building ? 30 * radius : 8 + 6 * radius, 12, 100);
    const int height = std::clamp(building ? 24 * radius : 14 + 8 * std::clamp<int>(t.HeightStoreys, 1, 4), 16, 80);
    const int16_t x = int16_t(-width / 2), y = int16_t(-height + 2);
    s.bounds = {x, y, x + width - 1, y + height - 1};
    s.materialFlags[1] = 1;
    s.colours = SpriteColours(type);
    const int count = TypeImageCount(t);
    for (int i = 0; i < count; ++i) {
        const std::pair<int, int> pose = TypeImagePose(t, i);
        const int facing = pose.first, frame = pose.second;
        s.frames.push_back(art.Frame({0, building, width, height, facing, frame % 4}, dict, [&] {
            return art.Encode(building ? Building(width, height, facing, frame) : Creature(width, height, facing, frame),
                              dict, x, y);
        }));
    }
    return s;
}

SpriteFileContents ItemSprite(ArtWriter& art, const HexItemRecord& item, int hexItem)
{
    SpriteFileContents s;
    const int radius = std::clamp<int>(item.ItemRadius, 1, 3);
    const int width = 14 + 10 * radius, height = item.ItemClass == 5 ? 20 + 14 * radius : 12 + 4 * radius;
    const int16_t x = int16_t(-width / 2), y = int16_t(-height + 4);
    s.bounds = {x, y, x + width - 1, y + height - 1};
    s.colours = SpriteColours(hexItem + 200);
    const int frames = std::max<int>(item.ItemFrames, 1);
    for (int f = 0; f < frames; ++f)
        s.frames.push_back(art.Frame({1, item.ItemClass, width, height, f % 6, hexItem % 2}, false, [&] {
            return art.Encode(Item(width, height, item.ItemClass, f, hexItem), false, x, y);
        }));
    return s;
}

SpriteFileContents EffectSprite(ArtWriter& art, int id)
{
    SpriteFileContents s;
    // The hit overlays: 48 frames per kind (8 per side).
    const int frames = id == 273 ? 4 * 48 : 16;
    const int size = id == 272 ? 42 : id == 280 ? 32 : 24;
    const int16_t x = int16_t(-size / 2), y = int16_t(-size / 2);
    s.bounds = {x, y, x + size - 1, y + size - 1};
    s.colours = SpriteColours(id);
    for (int f = 0; f < frames; ++f)
        s.frames.push_back(art.Frame({2, size, f % 16, 0, 0, 0}, false,
                                     [&] { return art.Encode(Effect(size, f % 16, 16), false, x, y); }));
    return s;
}

// A small round badge of one hue: the unit icons and the command glyphs.
// The unit icon is centred on the lower right corner of a selected unit's
// brackets, so it has to stay small and let the ground show around it.
Picture Badge(int size, int frame)
{
    Picture p = Blank(size, size);
    const double r = size / 2.0;
    Ellipse(p, r, r, r, r, [](int, int, int, int hue) { return hue; }, kRamp + frame % 16, true);
    Box(p, size / 2 - 1, size / 2 - 1, size / 2 + 1, size / 2 + 1, kWhite);
    return p;
}

constexpr int kGlyphSprite = 297, kBadgeSize = 11;

SpriteFileContents GlyphSprite(ArtWriter& art)
{
    SpriteFileContents s;
    s.bounds = {0, 0, kBadgeSize - 1, kBadgeSize - 1};
    s.colours = SpriteColours(kGlyphSprite);
    for (int f = 0; f < 180; ++f)
        s.frames.push_back(art.Frame({5, kBadgeSize, f % 16, 0, 0, 0}, false,
                                     [&] { return art.Encode(Badge(kBadgeSize, f), false, 0, 0); }));
    return s;
}

SpriteFileContents InterfaceSprite(ArtWriter& art, int id)
{
    if (id == kGlyphSprite) return GlyphSprite(art);
    SpriteFileContents s;
    // Icon sets are indexed by type; the rest by state or part.
    const bool icons = id >= 297 && id <= 312;
    const int frames = icons ? 180 : 64;
    const int width = icons ? 32 : 48, height = icons ? 32 : 24;
    s.bounds = {0, 0, width - 1, height - 1};
    s.colours = SpriteColours(id);
    for (int f = 0; f < frames; ++f)
        s.frames.push_back(art.Frame({3, width, height, f % 48, 0, 0}, false,
                                     [&] { return art.Encode(Panel(width, height, f), false, 0, 0); }));
    return s;
}

SpriteFileContents FontSprite(ArtWriter& art, int font)
{
    SpriteFileContents s;
    const int scale = font == 3 ? 2 : 1;
    const bool shadow = font == 2 || font == 3;
    s.bounds = {0, 0, 8 * scale, 8 * scale};
    s.colours = SpriteColours(0);
    for (int f = 0; f < kGlyphFrames; ++f)
        s.frames.push_back(art.Frame({4, scale, shadow, f, 0, 0}, false,
                                     [&] { return art.Encode(Glyph(f, scale, shadow), false, 0, 0); }));
    return s;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWithArt8(const std::string& gamePath)
{
    const std::string lower = Lower(gamePath);
    return lower.rfind("art8", 0) == 0 || lower.rfind(".\\art8", 0) == 0;
}

// ---- Palette ----

uint8_t Nearest(const std::vector<uint32_t>& palette, int r, int g, int b)
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = int(palette[size_t(i)] >> 16 & 255) - r, dg = int(palette[size_t(i)] >> 8 & 255) - g,
                  db = int(palette[size_t(i)] & 255) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) best = i, bestDistance = d;
        if (d == 0) break;
    }
    return uint8_t(best);
}

std::vector<uint8_t> PaletteFile()
{
    const std::vector<uint32_t> palette = SamplePaletteColours();
    // Blends: entry d x 256 + s shows a quarter, half or three quarters of
    // source s over destination d. Mixes are looked up through a cache of
    // the 32-level colour cube they fall in, which keeps this quick.
    std::map<uint32_t, uint8_t> nearest;
    auto near = [&](int r, int g, int b) {
        const uint32_t key = uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
        auto it = nearest.find(key);
        if (it == nearest.end()) it = nearest.emplace(key, Nearest(palette, r & ~7, g & ~7, b & ~7)).first;
        return it->second;
    };
    std::vector<uint8_t> tables[3];
    for (int k = 0; k < 3; ++k) {
        tables[k].resize(ColourTables::kBlendTableBytes);
        const int share = k + 1;  // quarters of the source
        for (int d = 0; d < 256; ++d)
            for (int src = 0; src < 256; ++src) {
                const uint32_t cd = palette[size_t(d)], cs = palette[size_t(src)];
                auto mix = [&](int shift) {
                    return (int(cs >> shift & 255) * share + int(cd >> shift & 255) * (4 - share)) / 4;
                };
                tables[k][size_t(d) * 256 + size_t(src)] = near(mix(16), mix(8), mix(0));
            }
    }
    return ColourTables::EncodePaletteFile(palette.data(), tables[1].data(), tables[0].data(), tables[2].data());
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::vector<uint32_t> SamplePaletteColours()
{
    std::vector<uint32_t> colours(256, 0);
    int at = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) colours[size_t(at++)] = uint32_t(r * 51) << 16 | uint32_t(g * 51) << 8 | uint32_t(b * 51);
    for (int k = 0; at < 246; ++k, ++at) {
        const uint32_t v = uint32_t(12 + k * 12);
        colours[size_t(at)] = v << 16 | v << 8 | v;
    }
    for (const platform::StaticColour& s : platform::kStaticPaletteColours)
        colours[s.index] = uint32_t(s.red) << 16 | uint32_t(s.green) << 8 | uint32_t(s.blue);
    return colours;
}

bool WriteSampleArt(const fs::path& folder, const std::function<bool(int spriteId)>& wanted)
{
    // Every file a sprite id can name, in either art set and either climate.
    std::map<std::string, std::pair<std::string, SpriteJob>> files;  // by lower-case path
    auto add = [&](const char* gamePath, SpriteJob job) {
        if (!gamePath || !gamePath[0]) return;
        if (wanted && !wanted(job.kind == SpriteJob::HexItem ? kHexItemSpriteBase + job.id : job.id)) return;
        job.dictionaryCoded = job.kind == SpriteJob::Type && StartsWithArt8(gamePath);
        files.emplace(Lower(gamePath), std::make_pair(std::string(gamePath), job));
    };
    ObjectTypeTable* previous = GetObjectTypeTable();
    auto table = std::make_unique<ObjectTypeTable>();
    for (bool art8 : {false, true})
        for (bool snow : {false, true}) {
            table->SetDefaults();
            table->RunSetups(art8, snow);
            for (int t = 0; t < kObjectTypeCount; ++t) add(table->Type(t).SpritePath, {SpriteJob::Type, t});
            for (int i = 1; i < kHexItemCount; ++i) {
                add(table->HexItem(i).SpritePath, {SpriteJob::HexItem, i});
                add(table->HexItem(i).SnowSpritePath, {SpriteJob::HexItem, i});
            }
        }
    // The fixed ids: their paths come from the sprite manager's own table
    // (no manager is made, so the one in use stays the current one).
    for (int id = 257; id < kSpriteCount; ++id) {
        const SpriteJob::Kind kind = id >= 328 ? SpriteJob::Font : id >= 285 ? SpriteJob::Interface : SpriteJob::Effect;
        add(SpriteManager::FixedSpritePath(id), {kind, id});
    }

    // Types are drawn with the records of their own art set.
    ArtWriter art;
    bool ok = true;
    for (const auto& [key, entry] : files) {
        const auto& [gamePath, job] = entry;
        SpriteFileContents contents;
        switch (job.kind) {
        case SpriteJob::Type:
            table->SetDefaults();
            table->RunSetups(job.dictionaryCoded, false);
            contents = TypeSprite(art, table->Type(job.id), job.id, job.dictionaryCoded);
            break;
        case SpriteJob::HexItem: contents = ItemSprite(art, table->HexItem(job.id), job.id); break;
        case SpriteJob::Effect: contents = EffectSprite(art, job.id); break;
        case SpriteJob::Interface:
            if (job.id == int(kCursorArtId)) contents = SampleCursorArt();
            else if (!SampleControlArt(job.id, contents)) contents = InterfaceSprite(art, job.id);
            break;
        case SpriteJob::Font: contents = FontSprite(art, job.id - 328); break;
        }
        const auto target = platform::ResolvePathForWrite(folder, gamePath, true);
        if (!target) {
            std::fprintf(stderr, "emberfall_sample_data: no place for %s\n", gamePath.c_str());
            ok = false;
            continue;
        }
        ok = WriteSampleFile(*target, Bytes(EncodeSpriteFile(contents))) && ok;
    }
    SetObjectTypeTable(previous);

    // The shared dictionary: 4 unused bytes, the length, the words.
    std::vector<uint8_t> dictionary(8, 0);
    const auto& words = art.DictionaryWords();
    const uint32_t length = uint32_t(words.size() * 4);
    for (int k = 0; k < 4; ++k) dictionary[size_t(4 + k)] = uint8_t(length >> (8 * k));
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) dictionary.push_back(uint8_t(w >> (8 * k)));
    auto place = [&](const char* gamePath) {
        auto target = platform::ResolvePathForWrite(folder, gamePath, true);
        return target ? *target : folder / gamePath;
    };
    ok = WriteSampleFile(place("art\\spantable.tab"), Bytes(dictionary)) && ok;
    ok = WriteSampleFile(place("art\\brisko.plt"), Bytes(PaletteFile())) && ok;
    return ok;
}
