#include "sample_art.h"

#include "sample_files.h"
#include "sample_font.h"
#include "sample_cursor_art.h"
#include "sample_interface_art.h"
#include "sample_object_art.h"
#include "sample_picture.h"

#include "map/hex_item_id.h"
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

using namespace sample_art;

// ---- Pictures ----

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
    Rect(p, 0, 0, width, height, kGrey + 6);
    Rect(p, 1, 1, width - 1, height - 1, kGrey + 2 + frame % 3);
    const int mark = std::min(width, height) / 3;
    Rect(p, width / 2 - mark / 2, height / 2 - mark / 2, width / 2 + (mark + 1) / 2, height / 2 + (mark + 1) / 2,
        kRamp + frame % 16);
    return p;
}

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
                                                    : SampleFaceColumns(frame < 127 ? frame : 'o');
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
    const std::vector<uint8_t>& Frame(const std::array<int, 8>& key, bool dictionaryCoded,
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
    std::map<std::array<int, 8>, std::vector<uint8_t>> plainCache_, dictCache_;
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

// What one image of a type's sprite shows: strip `strip` of the picture of
// animation state `state` at `frame` and `facing`, or the shadow under it.
// State -1: an image no animation names, which shows the standing picture.
struct ImageRole {
    int state = -1, frame = 0, facing = 0, strip = 0;
    bool shadow = false;
};

// The roles of a type's images, laid out as the display picks them: per
// animation and item set, the frames of each facing, each frame
// `FrameStride` strips from the bottom up, after them one shadow per frame
// and facing when the type has the extra set. An animation that repeats an
// earlier one shares its images, which keep the earlier one's role.
std::vector<ImageRole> TypeImageRoles(const ObjectType& t, int count)
{
    std::vector<ImageRole> roles(static_cast<size_t>(count));
    std::vector<bool> taken(size_t(count), false);
    const int stride = std::max<int>(t.FrameStride, 1), extra = t.ArtFlags.HasExtraSet ? 1 : 0;
    auto facingOf = [](int f, int facings) {
        if (facings == 7) return f == 0 ? 0 : f - 1;  // index 0 is calm, then the wind's six
        if (facings == 12) return f / 2;
        return facings > 1 ? f * 6 / facings : 0;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (int state = 0; state < kAnimationCount; ++state) {
            const AnimationRecord& a = t.Animations[state];
            const int frames = a.Frames, facings = std::max<int>(a.Facings, 1);
            if (frames == 0) continue;
            const int sets = a.SetCount + (a.ExtraMode == 1 ? 1 : 0);
            for (int v = 0; v < sets; ++v) {
                const int base = int(a.FirstImage) + v * frames * facings * stride + extra;
                for (int f = 0; f < facings; ++f)
                    for (int frame = 0; frame < frames; ++frame) {
                        const ImageRole pose{state, frame, facingOf(f, facings), 0, false};
                        if (pass == 0) {
                            // Shadows first: a picture's strips win where the two meet.
                            if (!extra) continue;
                            const int at = base + frame + frames * facings * stride + f * frames;
                            if (at < count && !taken[size_t(at)]) roles[size_t(at)] = pose, roles[size_t(at)].shadow = true;
                            continue;
                        }
                        for (int k = 0; k < stride; ++k) {
                            const int at = base + f * frames * stride + frame * stride + k;
                            if (at >= count || taken[size_t(at)]) continue;
                            roles[size_t(at)] = pose;
                            roles[size_t(at)].strip = k;
                            taken[size_t(at)] = true;
                        }
                    }
            }
        }
    return roles;
}

SpriteFileContents TypeSprite(ArtWriter& art, const ObjectType& t, int type, bool dict)
{
    SpriteFileContents s;
    s.version = dict ? 4 : 3;
    const TypeLook look = LookOfType(t, type);
    const int width = look.width, height = look.height;
    const int16_t x = int16_t(-width / 2), y = int16_t(-height + 2);
    s.bounds = {x, y, x + width - 1, y + height - 1};
    s.materialFlags[1] = 1;
    s.colours = SpriteColours(type);
    const int count = TypeImageCount(t);
    const int stride = std::max<int>(t.FrameStride, 1);
    // The picture is cut into `stride` strips, the bottom one first.
    const int stripHeight = (height + stride - 1) / stride;
    const Picture shadow = ShadowPicture(width);
    for (const ImageRole& role : TypeImageRoles(t, count)) {
        const Pose pose = role.state < 0 ? PoseOfState(0, look) : PoseOfState(role.state, look);
        // Frames beyond four repeat the first four, but a site's stage counts.
        const int frame = pose == Pose::Site ? role.frame : role.frame % 4;
        const int strips = role.state < 0 ? 1 : stride;
        const std::array<int, 8> key{0, type, int(pose), role.facing, frame, role.shadow ? -1 : role.strip, strips, 0};
        s.frames.push_back(art.Frame(key, dict, [&] {
            // The shadow lies on the ground point, inside the sprite's box,
            // which also bounds the area redrawn around it.
            if (role.shadow)
                return art.Encode(shadow, dict, int16_t(-shadow.width / 2), int16_t(y + height - shadow.height));
            const Picture whole = TypePicture(look, pose, role.facing, frame);
            int top = 0;
            const Picture strip = PictureStrip(whole, role.strip, strips, strips == 1 ? height : stripHeight, top);
            return art.Encode(strip, dict, x, int16_t(y + top));
        }));
    }
    return s;
}

// Which look and strip each frame of a hex item's sprite shows, laid out as
// the map picks an item's frames: for the items with growth stages, per
// variant the strips of each stage and then one shadow per stage; for the
// two plants that sway in the wind, the strips of each look followed by its
// shadows; for the rest, the strips of each variant.
struct ItemRole {
    int look = 0;  // growth stage, or look of a swaying plant
    int strip = 0;
    bool shadow = false;
};

bool HasGrowthStages(int item)
{
    using enum HexItemId;
    switch (HexItemId(item)) {
    case SwampTree: case Lucombeana: case Bamboo: case PalmTree: case ElephantEar: case DouglasFir: case SpikyBush:
    case Savannah: case Stunted: case CenturyPlant: case GiantLilyPads: case PepperPlant: case Cattails: case Fern:
    case TallerSpikyBush: case ReddishSpikyBush: case GreenSpikyBush: case OrangeSpikyBush: case Wall:
        return true;
    default:
        return false;
    }
}

std::vector<ItemRole> ItemFrameRoles(const HexItemRecord& r, int item)
{
    const int F = std::max<int>(r.ItemFrames, 1);
    const int stagesA = r.ItemFigures[2], spanA = r.ItemFigures[3], stagesB = r.ItemFigures[4],
              spanB = r.ItemFigures[5];
    const int variants = std::clamp<int>(r.FullAmount != 0 ? r.ItemFigures[0] : r.ItemFigures[1], 1, 8);
    std::vector<ItemRole> roles;
    if (HasGrowthStages(item)) {
        const int B = std::max(stagesA + stagesB, 1);
        for (int v = 0; v < variants; ++v) {
            for (int s = 0; s < B; ++s)
                for (int k = 0; k < F; ++k) roles.push_back({s, k, false});
            for (int s = 0; s < B; ++s) roles.push_back({s, 0, true});
        }
        return roles;
    }
    if (item == HexItemId::Lilies || item == HexItemId::Bromeliad) {
        const int extra = r.ItemMark;
        const int grown = stagesA * spanA + stagesB * spanB;
        const int looks = std::max({grown + r.ItemFrameTicks, stagesA * spanA + 7 * (variants - 1) + 5,
                                    r.FullAmount + (variants - 1) * std::max(spanA - 1, 0)}) + 1;
        for (int g = 0; g < looks; ++g) {
            for (int k = 0; k < F; ++k) roles.push_back({g, k, false});
            for (int k = 0; k < extra; ++k) roles.push_back({g, 0, true});
        }
        return roles;
    }
    for (int v = 0; v < variants; ++v)
        for (int k = 0; k < F; ++k) roles.push_back({0, k, false});
    return roles;
}

SpriteFileContents ItemSprite(ArtWriter& art, const HexItemRecord& item, int hexItem)
{
    SpriteFileContents s;
    const int radius = std::clamp<int>(item.ItemRadius, 1, 3);
    const int strips = std::max<int>(item.ItemFrames, 1);
    // Strips of four rows, the bottom one first, as the map's liquid levels
    // count them.
    constexpr int kStripRows = 4;
    const int width = 14 + 10 * radius, height = std::max(kStripRows * strips, 12);
    const int16_t x = int16_t(-width / 2), y = int16_t(-height + 4);
    s.bounds = {x, y, x + width - 1, y + height - 1};
    s.colours = SpriteColours(kHexItemSpriteBase + hexItem);
    const Picture shadow = ShadowPicture(width);
    // A growing item is full grown at its full amount; one that holds no
    // amount always shows full grown.
    const int fullStage = std::max<int>(item.FullAmount, 1);
    for (const ItemRole& role : ItemFrameRoles(item, hexItem)) {
        const int grown = item.FullAmount == 0 ? 8 : std::min(8, role.look * 8 / fullStage);
        const std::array<int, 8> key{1, hexItem, grown, role.shadow ? -1 : role.strip, strips, 0, 0, 0};
        s.frames.push_back(art.Frame(key, false, [&] {
            if (role.shadow)
                return art.Encode(shadow, false, int16_t(-shadow.width / 2), int16_t(y + height - shadow.height));
            const Picture whole = ItemPicture(hexItem, grown, width, height);
            int top = 0;
            const Picture strip = PictureStrip(whole, role.strip, strips, kStripRows, top);
            return art.Encode(strip, false, x, int16_t(y + top));
        }));
    }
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
        s.frames.push_back(art.Frame({2, size, f % 16, 0, 0, 0, 0, 0}, false,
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
    Rect(p, size / 2 - 1, size / 2 - 1, size / 2 + 1, size / 2 + 1, kWhite);
    return p;
}

constexpr int kGlyphSprite = 297, kBadgeSize = 11;

SpriteFileContents GlyphSprite(ArtWriter& art)
{
    SpriteFileContents s;
    s.bounds = {0, 0, kBadgeSize - 1, kBadgeSize - 1};
    s.colours = SpriteColours(kGlyphSprite);
    for (int f = 0; f < 180; ++f)
        s.frames.push_back(art.Frame({5, kBadgeSize, f % 16, 0, 0, 0, 0, 0}, false,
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
        s.frames.push_back(art.Frame({3, width, height, f % 48, 0, 0, 0, 0}, false,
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
        s.frames.push_back(art.Frame({4, scale, shadow, f, 0, 0, 0, 0}, false,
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
