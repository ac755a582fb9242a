/*
 * Builds the tables that turn the 64 colours of a sprite into stored pixels: palette indices in
 * mode 0, 16-bit pixels in mode 1. Init comes first, since it loads the palette, allocates the
 * tables and builds the ramps. LoadSpriteColours then fills a sprite's row and the rows derived
 * from it, all through BuildRow. BuildSpriteTable combines the remap table, a shade table and the
 * variant ramps into one shared table, which is valid until the next build. Entries depend on the
 * mode, so changing it frees everything and the sprite rows must be loaded again.
 */
#include "render/colour_tables.h"

#include "core/log.h"
#include "platform/data_path.h"
#include "platform/system_palette.h"
#include "render/display_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {
ColourTables* g_colourTables = nullptr;

// A weight is the share of the sprite's own colour that remains, and the rest comes from the
// target. At 0.25 a quarter is left. Rows of sprite colours use rowWeight and variant ramps use
// rampWeight.
struct ShadeTarget {
    uint32_t colour;
    float rowWeight;
    float rampWeight;
};

// Targets and weights of shades 1..11 (index 0 unused): the flat colours of
// tar, lava, swamp and white fog, and three darker blues.
constexpr ShadeTarget kShadeTargets[ColourTables::kShades] = {
    {0, 1.0f, 1.0f},
    {0x140A14, 0.625f, 0.625f},  {0xFF2800, 0.625f, 0.625f},  {0x001A0A, 0.12f, 0.12f},
    {0x001A0A, 0.3125f, 0.3125f}, {0x001A0A, 0.0625f, 0.0625f}, {0x000F3A, 0.65f, 0.65f},
    {0x000D32, 0.45f, 0.45f},    {0x000B2A, 0.25f, 0.25f},    {0x808080, 0.75f, 0.8125f},
    {0x808080, 0.5f, 0.5625f},   {0x808080, 0.25f, 0.3125f},
};

// The channels are not masked, so each must already lie in 0..255.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
constexpr int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
constexpr int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
constexpr int Blue(uint32_t c) { return int(c & 0xFF); }

constexpr uint32_t kPlayerColourValues[ColourTables::kPlayerColours] = {
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),     Rgb(0, 128, 255),   Rgb(255, 0, 255),
    Rgb(0, 255, 255),   Rgb(200, 200, 0), Rgb(255, 128, 0),   Rgb(177, 193, 229),
};
constexpr uint32_t kSet1[8] = {Rgb(0, 0, 0),     Rgb(64, 64, 64),    Rgb(128, 128, 128), Rgb(255, 255, 255),
                               Rgb(64, 64, 0),   Rgb(255, 255, 64),  Rgb(255, 255, 128), Rgb(200, 200, 255)};
constexpr uint32_t kSet2[10] = {Rgb(209, 149, 84), Rgb(128, 32, 32),   Rgb(108, 71, 30),  Rgb(100, 209, 84),
                                Rgb(64, 64, 64),   Rgb(255, 255, 90),  Rgb(150, 150, 150), Rgb(0, 255, 255),
                                Rgb(209, 255, 209), Rgb(64, 64, 175)};
constexpr uint32_t kSet3[25] = {
    Rgb(0, 0, 127),     Rgb(255, 255, 255), Rgb(127, 255, 0),   Rgb(0, 0, 0),       Rgb(220, 110, 0),
    Rgb(255, 255, 0),   Rgb(128, 64, 0),    Rgb(150, 150, 150), Rgb(32, 32, 32),    Rgb(255, 255, 0),
    Rgb(255, 0, 255),   Rgb(150, 150, 150), Rgb(250, 240, 160), Rgb(252, 245, 180), Rgb(190, 143, 28),
    Rgb(136, 207, 222), Rgb(187, 201, 64),  Rgb(200, 47, 22),   Rgb(64, 255, 64),   Rgb(255, 64, 64),
    Rgb(64, 64, 255),   Rgb(0, 0, 127),     Rgb(255, 255, 255), Rgb(127, 255, 0),   Rgb(0, 0, 0),
};
// Ramps per set: players and white, age colours, status codes, item colours,
// players again.
constexpr int kRampsPerSet[ColourTables::kRampSets] = {10, 8, 10, 25, 10};

constexpr uint32_t kLargeFontSprite = 331;

// A zero-filled block of `size` bytes aligned to `alignment`.
uint8_t* AllocateAligned(size_t alignment, size_t size)
{
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 100
    // bytes at alignment 16 become 112.
    void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p) std::memset(p, 0, size);
    return static_cast<uint8_t*>(p);
}

bool MatchTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The 5-bit channels of colour entry i (the fourth byte is ignored). Values
// above 31 would spill into the neighbouring fields of a packed pixel.
void Channels(const uint8_t* colours, int i, int& r, int& g, int& b)
{
    r = colours[4 * i] & 31;
    g = colours[4 * i + 1] & 31;
    b = colours[4 * i + 2] & 31;
}

// Material group of colour i: i / 8, with 4 read as 3 and 7 as 6.
int ColourGroup(int i)
{
    // Colours 32..39 join group 3 and 56..63 join group 6, which matches the ranges 24..39 and
    // 48..63 that BuildSpriteTable gives to one ramp each. The flags array therefore needs seven
    // bytes.
    int g = i / 8;
    if (g == 4) g = 3;
    if (g == 7) g = 6;
    return g;
}

using ColourRow = std::array<uint8_t, ColourTables::kRowColours * 4>;

// Hands the 5-bit channels of each colour to change by reference and packs the result in the
// input's own layout, so that BuildRow can take it like a loaded row. The change must leave the
// channels within 0..31, as BuildRow masks off higher bits.
template <class F>
ColourRow ChangedRow(const uint8_t* colours, F change)
{
    ColourRow out{};
    for (int i = 0; i < ColourTables::kRowColours; ++i) {
        int r, g, b;
        Channels(colours, i, r, g, b);
        change(r, g, b);
        out[4 * i] = uint8_t(r), out[4 * i + 1] = uint8_t(g), out[4 * i + 2] = uint8_t(b);
        out[4 * i + 3] = colours[4 * i + 3];
    }
    return out;
}

}  // namespace

void ColourTables::FreeDeleter::operator()(void* p) const
{
    // The blocks come from aligned_alloc, so they must go back through free and not through
    // delete.
    std::free(p);
}

ColourTables::ColourTables()
{
    std::error_code error;
    dataFolder_ = std::filesystem::current_path(error);
    // Also sets the starting values of the mode, the row counts and the last built sprite.
    FreeTables();
    g_colourTables = this;
}

// The large font table is released separately because FreeTables leaves it alone. The global
// pointer is cleared only if it still names this object, since a newer instance may have replaced
// it.
ColourTables::~ColourTables()
{
    FreeTables();
    largeFontBlock_.reset();
    largeFontTable_ = nullptr;
    if (g_colourTables == this) g_colourTables = nullptr;
}

ColourTables* ColourTables::Get()
{
    return g_colourTables;
}

// Puts the object back into the state before Init. Every pointer handed out from the shared table
// is invalid afterwards. The large font table, the player colours and the red mask survive.
void ColourTables::FreeTables()
{
    for (Block& t : shadeTables_) t.reset();
    remap_.reset();
    tr25_ = {}, tr50_ = {}, tr75_ = {};
    sharedBlock_.reset();
    sharedTable_ = nullptr;
    for (auto& set : ramps_)
        for (Block& t : set) t.reset();
    cycleTable_.reset();
    palette_ = {};
    dibPalette_ = {};
    mode_ = 1;
    lastBuiltId_ = -1;
    rowCount_ = 0;
    rowBytes_ = 0;
}

bool ColourTables::Init(int mode)
{
    // Every mode other than 0 counts as 16-bit.
    mode = mode == 0 ? 0 : 1;
    if (shadeTables_[0]) {
        // Tables that already exist in the wanted mode are kept, with the sprite rows loaded into
        // them.
        if (mode == mode_) return true;
        FreeTables();
    }
    // The mask decides how Pack5 lays out a pixel, so it has to be read before the first 16-bit
    // entry is made. Without a display the previous mask stays.
    if (DisplayManager* display = DisplayManager::Get()) redMask_ = display->GetRedMask();
    mode_ = uint8_t(mode);
    // The palette has to be there before any 8-bit entry is written, because NearestPaletteIndex
    // searches it.
    if (!LoadPaletteFile()) return false;
    if (mode_ == 0 && (!tr25_.table || !tr50_.table || !tr75_.table)) {
        // The 8-bit blitters blend through all three tables; without them no
        // sprite could be drawn, so 8-bit colour is refused here, visibly.
        DebugPrint("Colour tables: art\\brisko.plt lacks a TR25 or TR75 blend table; 8-bit colour needs all three.\n");
        return false;
    }
    rowCount_ = kRowCount;
    rowBytes_ = kRowColours * EntryBytes();
    for (Block& t : shadeTables_) t.reset(AllocateAligned(16, size_t(rowCount_) * rowBytes_));
    // Fills row 0 of the unshaded table with greys. In 16-bit mode two neighbours share a level,
    // so entries 62 and 63 are both 31. In 8-bit mode the greys rise in steps of 8 and start again
    // at entry 32.
    for (int i = 0; i < kRowColours; ++i) {
        if (mode_ == 1) {
            const int level = i / 2;
            WriteEntry(shadeTables_[0].get(), i, Pack5(level, level, level));
        } else {
            const int grey = (8 * i) % 256;
            WriteEntry(shadeTables_[0].get(), i, NearestPaletteIndex(grey, grey, grey));
        }
    }
    remap_.reset(new uint32_t[size_t(rowCount_) * kRowColours]());
    // 512 bytes at an alignment of 256. BuildSpriteTable fills the first 256 with repeated copies
    // of its 64 entries.
    sharedBlock_.reset(AllocateAligned(256, 512));
    sharedTable_ = sharedBlock_.get();
    ResetLargeFontTable();
    // BuildVariantRamps reads the player colours, so they are set first.
    SetPlayerColours();
    BuildVariantRamps();
    BuildCycleTable();
    return true;
}

// The new block is filled before the old one is given up, so a failed allocation leaves the table
// as it was. The pointer is taken before the move, which empties the local block.
bool ColourTables::ReplaceBlendTable(BlendTable& table, const uint8_t* bytes)
{
    Block block(AllocateAligned(kBlendTableBytes, kBlendTableBytes));
    if (!block) return false;
    std::memcpy(block.get(), bytes, kBlendTableBytes);
    table.table = block.get();
    table.block = std::move(block);
    return true;
}

bool ColourTables::LoadPaletteFile()
{
    // 16-bit pixels are packed directly, so that mode needs no palette file.
    if (mode_ == 1) return true;
    const auto path = platform::ResolvePath(dataFolder_, "art\\brisko.plt");
    if (!path) return false;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return false;
    // The file is never longer than its three tables; read no more.
    constexpr size_t kMaxBytes = 4 + 4 + 1028 + 3 * (4 + kBlendTableBytes);
    std::vector<uint8_t> bytes(kMaxBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // Cut to the bytes really read, so that a short file makes LoadPaletteBytes run out of data
    // rather than parse zeros.
    bytes.resize(size_t(in.gcount()));
    return LoadPaletteBytes(bytes.data(), bytes.size());
}

bool ColourTables::LoadPaletteBytes(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    // Returns the next n bytes and steps past them, or null without moving when fewer remain. As
    // pos never exceeds size, the subtraction cannot wrap.
    auto take = [&](size_t n) -> const uint8_t* {
        if (size - pos < n) return nullptr;
        const uint8_t* p = data + pos;
        pos += n;
        return p;
    };
    const uint8_t* maker = take(4);
    const uint8_t* palt = take(4);
    if (!maker || !palt || maker[0] != 0xA9 || std::memcmp(maker + 1, "KVX", 3) != 0 || !MatchTag(palt, "PALT"))
        return false;
    // Two 16-bit values, then 256 entries of four bytes: 4 + 1024 = 1028.
    const uint8_t* logical = take(1028);
    if (!logical) return false;
    paletteVersion_ = uint16_t(logical[0] | logical[1] << 8);
    paletteCount_ = uint16_t(logical[2] | logical[3] << 8);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = logical + 4 + 4 * i;
        palette_[i] = {e[0], e[1], e[2], 4};
    }
    // The fixed system colours replace whatever the file has at their indices. This must come
    // before dibPalette_ is made from palette_, and before any nearest-colour search.
    for (const platform::StaticColour& s : platform::kStaticPaletteColours)
        palette_[s.index] = {s.red, s.green, s.blue, 0};
    for (int i = 0; i < 256; ++i) {
        // Stored as blue, green, red and a zero byte, the order of a DIB colour table.
        dibPalette_[4 * i] = palette_[i].blue;
        dibPalette_[4 * i + 1] = palette_[i].green;
        dibPalette_[4 * i + 2] = palette_[i].red;
        dibPalette_[4 * i + 3] = 0;
    }
    const uint8_t* tag = take(4);
    if (!tag || !MatchTag(tag, "TR50")) return false;
    const uint8_t* table = take(kBlendTableBytes);
    if (!table || !ReplaceBlendTable(tr50_, table)) return false;
    // TR25 then TR75, each optional, each where the one before it ends.
    tag = take(4);
    if (tag && MatchTag(tag, "TR25")) {
        table = take(kBlendTableBytes);
        if (table) ReplaceBlendTable(tr25_, table);
    }
    tag = take(4);
    if (tag && MatchTag(tag, "TR75")) {
        table = take(kBlendTableBytes);
        if (table) ReplaceBlendTable(tr75_, table);
    }
    return true;
}

std::vector<uint8_t> ColourTables::EncodePaletteFile(const uint32_t* colours, const uint8_t* tr50, const uint8_t* tr25,
                                                     const uint8_t* tr75)
{
    // The last four bytes are the two little-endian values that LoadPaletteBytes reads back:
    // version 0x0300 and a count of 0x0100 = 256.
    std::vector<uint8_t> out = {0xA9, 'K', 'V', 'X', 'P', 'A', 'L', 'T', 0x00, 0x03, 0x00, 0x01};
    for (int i = 0; i < 256; ++i) {
        out.push_back(uint8_t(Red(colours[i])));
        out.push_back(uint8_t(Green(colours[i])));
        out.push_back(uint8_t(Blue(colours[i])));
        out.push_back(0);
    }
    auto table = [&](const char* tag, const uint8_t* bytes) {
        out.insert(out.end(), tag, tag + 4);
        out.insert(out.end(), bytes, bytes + kBlendTableBytes);
    };
    table("TR50", tr50);
    // A null pointer leaves the table out together with its tag.
    if (tr25) table("TR25", tr25);
    if (tr75) table("TR75", tr75);
    return out;
}

uint32_t ColourTables::ReadEntry(const uint8_t* table, size_t index) const
{
    if (mode_ == 0) return table[index];
    uint16_t v;
    // Copied bytewise, so the table pointer needs no 16-bit alignment or type.
    std::memcpy(&v, table + 2 * index, 2);
    return v;
}

void ColourTables::WriteEntry(uint8_t* table, size_t index, uint32_t value) const
{
    if (mode_ == 0) {
        table[index] = uint8_t(value);
        return;
    }
    const uint16_t v = uint16_t(value);
    std::memcpy(table + 2 * index, &v, 2);
}

uint32_t ColourTables::Pack5(int red, int green, int blue) const
{
    // Takes channels of 0..31. With a red mask of 0xF800 green has six bits and its lowest stays
    // 0, so white is 0xFFDF. In the other layout white is 0x7FFF.
    if (redMask_ == 0xF800) return uint32_t(blue | green << 6 | red << 11);
    return uint32_t(blue | green << 5 | red << 10);
}

uint16_t ColourTables::PackPixel16(int red, int green, int blue) const
{
    return uint16_t(Pack5((red & 0xFF) >> 3, (green & 0xFF) >> 3, (blue & 0xFF) >> 3));
}

uint8_t ColourTables::NearestPaletteIndex(int red, int green, int blue) const
{
    if (mode_ == 1) return 0;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        // Squared distance over the three channels. On a tie the lower index wins, because only a
        // strictly smaller distance replaces the best, and an exact match ends the search.
        const long dr = red - palette_[i].red, dg = green - palette_[i].green, db = blue - palette_[i].blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return uint8_t(best);
}

namespace {
// Own x w plus target x (1 - w), each truncated toward zero.
int BlendChannel(int own, int target, float weight)
{
    // Truncating the two parts separately can lose a step: 100 and 20 at 0.625 give 62 + 7 = 69,
    // although the exact sum is 70.
    const double w = weight;
    return int(double(own) * w) + int(double(target) * (1.0 - w));
}
}  // namespace

uint16_t ColourTables::ShadePixel16(uint32_t colour, uint32_t target, float weight) const
{
    const int r = BlendChannel(Red(colour), Red(target), weight);
    const int g = BlendChannel(Green(colour), Green(target), weight);
    const int b = BlendChannel(Blue(colour), Blue(target), weight);
    return uint16_t(Pack5(r >> 3, g >> 3, b >> 3));
}

uint8_t ColourTables::ShadeIndex8(uint32_t colour, uint32_t target, float weight) const
{
    if (mode_ == 1) return 0;
    return NearestPaletteIndex(BlendChannel(Red(colour), Red(target), weight),
                               BlendChannel(Green(colour), Green(target), weight),
                               BlendChannel(Blue(colour), Blue(target), weight));
}

uint32_t ColourTables::ShadeEntryFor(uint32_t rgb, int shade, bool rampWeights) const
{
    // The shade must be in 1..11. Shade 0 is the unshaded colour and is never blended through this
    // table.
    const ShadeTarget& t = kShadeTargets[shade];
    const float w = rampWeights ? t.rampWeight : t.rowWeight;
    return mode_ == 1 ? ShadePixel16(rgb, t.colour, w) : ShadeIndex8(rgb, t.colour, w);
}

uint32_t ColourTables::StoreColour(uint32_t rgb) const
{
    return mode_ == 1 ? PackPixel16(Red(rgb), Green(rgb), Blue(rgb)) : NearestPaletteIndex(Red(rgb), Green(rgb), Blue(rgb));
}

// Fills one row of all the shade tables and of the remap table. A row outside the tables is
// ignored. Without flags only shades 1..11 are written, and the unshaded entries and the remap row
// keep what they had.
void ColourTables::BuildRow(const uint8_t* colours, int r, const uint8_t* flags)
{
    // Row 0 holds the greys, so sprite r lives in row r + 1.
    const int row = r + 1;
    if (!shadeTables_[0] || !remap_ || row < 1 || row >= rowCount_) return;
    const size_t base = size_t(row) * kRowColours;
    for (int i = 0; i < kRowColours; ++i) {
        int red, green, blue;
        Channels(colours, i, red, green, blue);
        if (flags) {
            if (flags[ColourGroup(i)] != 0) {
                // For a material colour the red channel, 0..31, is stored as its step in a ramp.
                remap_[base + i] = red;  // byte 0: the position in a ramp
                WriteEntry(shadeTables_[0].get(), base + i, 31);
            } else {
                const uint32_t own = mode_ == 1 ? Pack5(red, green, blue)
                                                : NearestPaletteIndex(red * 8, green * 8, blue * 8);
                WriteEntry(shadeTables_[0].get(), base + i, own);
                // An ordinary colour points at its own entry. Rows start at 1, so this index is at
                // least 64 and cannot be taken for a ramp step of 0..31, which is how
                // BuildSpriteTable tells the two apart.
                remap_[base + i] = uint32_t(base + i);
            }
        }
        // From 5 to 8 bits by a factor of 8, so the brightest channel is 248 and not 255.
        const uint32_t rgb = Rgb(red * 8, green * 8, blue * 8);
        for (int shade = 1; shade < kShades; ++shade)
            WriteEntry(shadeTables_[shade].get(), base + i, ShadeEntryFor(rgb, shade, false));
    }
}

void ColourTables::BuildGreyRow(const uint8_t* colours, int r, const uint8_t* flags)
{
    const ColourRow row = ChangedRow(colours, [](int& red, int& green, int& blue) {
        double v = RgbToHsv(Rgb(red * 8, green * 8, blue * 8)).value;
        // Raises the contrast around 0.9: the value becomes 2.5 * v - 1.35, which is 0 at 0.54 and
        // reaches 1 at 0.94. A brightest channel of 17 (136 / 255 = 0.53) turns black, while 31 is
        // capped at 1 and ends as 204 >> 3 = 25.
        v = v + (v - 0.9) * 1.5;
        if (v < 0) v = 0;
        if (v > 1) v = 1;
        const uint32_t grey = HsvToRgb(0, 0, v * 0.8);
        red = green = blue = Red(grey) >> 3;
    });
    BuildRow(row.data(), r, flags);
}

void ColourTables::BuildFadedRow(const uint8_t* colours, int r, const uint8_t* flags)
{
    const ColourRow row = ChangedRow(colours, [](int& red, int& green, int& blue) {
        const Hsv hsv = RgbToHsv(Rgb(red * 8, green * 8, blue * 8));
        // Keeps the hue, with a quarter of the saturation and four fifths of the brightness.
        const uint32_t c = HsvToRgb(hsv.hue, hsv.saturation * 0.25, hsv.value * 0.8);
        red = Red(c) >> 3, green = Green(c) >> 3, blue = Blue(c) >> 3;
    });
    BuildRow(row.data(), r, flags);
}

void ColourTables::BuildMonochromeRow(const uint8_t* colours, int r, const uint8_t* flags)
{
    const ColourRow row = ChangedRow(colours, [](int& red, int& green, int& blue) {
        // The factor is slightly under a third and the result is truncated, so white, 3 * 31 = 93,
        // becomes 30 and not 31.
        red = green = blue = int(double(red + green + blue) * 0.3333);
    });
    BuildRow(row.data(), r, flags);
}

void ColourTables::BuildDarkRow(const uint8_t* colours, int r, const uint8_t* flags)
{
    const ColourRow row = ChangedRow(colours, [](int& red, int& green, int& blue) {
        // Dividing by four takes the brightest channel from 31 down to 7.
        red >>= 2, green >>= 2, blue >>= 2;
    });
    BuildRow(row.data(), r, flags);
}

void ColourTables::LoadSpriteColours(const uint8_t* colours, int s, const uint8_t* flags)
{
    if (!sharedTable_ || s < 0) return;
    BuildRow(colours, s, flags);
    if (s < 180) BuildGreyRow(colours, s + 557, flags);
    if (s < 57) BuildMonochromeRow(colours, s + 799, flags);
    if (s >= 180 && s <= 239) {
        BuildGreyRow(colours, s + 558, flags);
        BuildDarkRow(colours, s + 677, flags);
    }
    if (s >= 215 && s <= 236) BuildFadedRow(colours, s + 320, flags);
    if (s == 131) BuildDarkRow(colours, 511, flags);
    auto derived = [&](int r, auto change) {
        const ColourRow row = ChangedRow(colours, change);
        BuildRow(row.data(), r, flags);
    };
    const auto swapRedGreen = [](int& red, int& green, int&) { std::swap(red, green); };
    const auto redOnly = [](int&, int& green, int& blue) { green = blue = 0; };
    const auto greenOnly = [](int& red, int&, int& blue) { red = blue = 0; };
    const auto blueOnly = [](int& red, int& green, int&) { red = green = 0; };
    if (s == 273) derived(508, swapRedGreen);
    if (s == 280) derived(509, swapRedGreen);
    if (s == 156) derived(510, swapRedGreen);
    if (s == 292) {
        derived(512, redOnly);
        derived(514, greenOnly);
        // Blue moves into red and green stays, so this row has no blue.
        derived(513, [](int& red, int&, int& blue) { red = blue, blue = 0; });
    }
    if (s >= 328 && s <= 332) {
        // Five sprites with four variants each fill rows 515..534 without a gap: sprite 328 writes
        // 515, 520, 525 and 530.
        const int f = s - 328;
        derived(520 + f, redOnly);
        derived(515 + f, greenOnly);
        derived(525 + f, blueOnly);
        derived(530 + f, [](int&, int& green, int&) { green = 0; });
    }
    // This sprite's colours also go, unshaded and without regard to its flags, into a table of
    // their own, repeated within 256 bytes just like the shared table.
    if (uint32_t(s) == kLargeFontSprite && largeFontTable_) {
        for (int i = 0; i < kRowColours; ++i) {
            int red, green, blue;
            Channels(colours, i, red, green, blue);
            if (mode_ == 1) {
                const uint16_t p = uint16_t(Pack5(red, green, blue));
                std::memcpy(largeFontTable_ + 2 * i, &p, 2);
                std::memcpy(largeFontTable_ + 128 + 2 * i, &p, 2);
            } else {
                const uint8_t p = NearestPaletteIndex(red * 8, green * 8, blue * 8);
                for (int q = 0; q < 4; ++q) largeFontTable_[64 * q + i] = p;
            }
        }
    }
}

void ColourTables::ResetLargeFontTable()
{
    // The old block is freed, so a pointer to the earlier table must be fetched again. The new one
    // stays zero until the large font's colours are loaded.
    largeFontBlock_.reset(AllocateAligned(256, 512));
    largeFontTable_ = largeFontBlock_.get();
}

uint32_t ColourTables::PlayerColourValue(int slot)
{
    return slot >= 0 && slot < kPlayerColours ? kPlayerColourValues[slot] : 0;
}

void ColourTables::SetPlayerColours()
{
    // Changes only the stored values. Ramps built earlier keep their old colours until
    // BuildVariantRamps runs.
    for (int i = 0; i < kPlayerColours; ++i) playerColours_[i] = PlayerColourValue(i);
}

void ColourTables::BuildVariantRamps()
{
    for (int set = 0; set < kRampSets; ++set)
        for (int shade = 0; shade < kShades; ++shade)
            ramps_[set][shade].reset(AllocateAligned(16, size_t(kRampsPerSet[set]) * 32 * EntryBytes()));
    for (int set : {0, 4}) {
        for (int k = 0; k < kPlayerColours; ++k) BuildRamp(playerColours_[k], set, k, false);
        // Ramp 9, after the nine player colours, is white.
        BuildRamp(Rgb(255, 255, 255), set, 9, false);
    }
    for (int k = 0; k < 8; ++k) BuildRamp(kSet1[k], 1, k, false);
    for (int k = 0; k < 10; ++k) BuildRamp(kSet2[k], 2, k, false);
    // The first four ramps of this set are solid, with one colour in all 32 steps.
    for (int k = 0; k < 25; ++k) BuildRamp(kSet3[k], 3, k, k < 4);
}

void ColourTables::BuildRamp(uint32_t base, int set, int ramp, bool solid)
{
    if (set < 0 || set >= kRampSets || ramp < 0 || ramp >= kRampsPerSet[set] || !ramps_[set][0]) return;
    const Hsv b = RgbToHsv(base);
    for (int s = 0; s < 32; ++s) {
        uint32_t step = base;
        if (!solid) {
            const double vs = 8.0 * s / 255.0;
            // A tinted base gives only its hue and saturation, and the brightness climbs from 0 to
            // 248 / 255. A grey base keeps a third of its own brightness, so white runs from about
            // a third to about two thirds. Saturation is tested too because pure red also has hue
            // 0.
            step = b.hue == 0 && b.saturation == 0 ? HsvToRgb(0, 0, (b.value + vs) / 3) : HsvToRgb(b.hue, b.saturation, vs);
        }
        const size_t index = size_t(ramp) * 32 + s;
        WriteEntry(ramps_[set][0].get(), index, StoreColour(step));
        for (int shade = 1; shade < kShades; ++shade)
            WriteEntry(ramps_[set][shade].get(), index, ShadeEntryFor(step, shade, true));
    }
}

void ColourTables::BuildCycleTable()
{
    cycleTable_.reset(AllocateAligned(16, size_t(kCycleEntries) * EntryBytes()));
    // Entries 0..15 go from red 128 up to 248, and entries 16..31 hold red at 255 while green
    // climbs from 0 to 120.
    for (int i = 0; i < 16; ++i) {
        WriteEntry(cycleTable_.get(), i, StoreColour(Rgb(128 + 8 * i, 0, 0)));
        WriteEntry(cycleTable_.get(), 16 + i, StoreColour(Rgb(255, 8 * i, 0)));
    }
}

const uint8_t* ColourTables::BuildSpriteTable(int row, int shade, int v1, int v2, int v3, int v4, int v5)
{
    if (!sharedTable_) return nullptr;
    // The shared table is about to be overwritten, so SelectSpriteTable must not take it for the
    // sprite it built last.
    lastBuiltId_ = -1;
    if (shade < 0 || shade >= kShades) shade = 0;
    const int tableRow = row + 1;
    const uint8_t* base = shadeTables_[shade].get();
    const size_t tableEntries = size_t(rowCount_) * kRowColours;
    // Row -1 selects the greys of row 0. For a row outside the tables every colour uses index 0.
    const uint32_t* remap = tableRow >= 0 && tableRow < rowCount_ ? remap_.get() + size_t(tableRow) * kRowColours : nullptr;
    // The ramp of a variant, or null for none (and for a variant beyond its set).
    auto rampOf = [&](int set, int variant) -> const uint8_t* {
        if (variant < 0 || variant >= kRampsPerSet[set]) return nullptr;
        return ramps_[set][shade].get() + size_t(variant) * 32 * EntryBytes();
    };
    // Negative variants mean no ramp. For v4 the values from 25 up choose a position in the colour
    // cycle instead and are handled below.
    const uint8_t* ramps[kRampSets] = {rampOf(0, v1), rampOf(1, v2), rampOf(2, v3), v4 >= 0 && v4 < 25 ? rampOf(3, v4) : nullptr,
                                       rampOf(4, v5)};
    uint32_t entries[kRowColours];
    for (int i = 0; i < kRowColours; ++i) {
        const uint32_t index = remap ? remap[i] : 0;
        int set = -1;
        if (i >= 8 && i < 16) set = 0;
        else if (i >= 16 && i < 24) set = 1;
        else if (i >= 24 && i < 40) set = 2;
        else if (i >= 40 && i < 48) set = 3;
        else if (i >= 48) set = 4;
        // Only a material colour (remap entry 0..31, a ramp position) takes a
        // ramp step; an ordinary colour keeps its own row whatever the variant.
        if (set >= 0 && ramps[set] && index < 32) entries[i] = ReadEntry(ramps[set], index);
        else entries[i] = index < tableEntries ? ReadEntry(base, index) : 0;
    }
    if (v4 >= 25) {
        // Replaces colours 40..47 whatever their flags or the shade. Each lies four entries after
        // the one before and wraps at 32: v4 = 30 starts at 5 and its last colour reads 33 % 32 =
        // 1. Raising v4 by one moves the whole pattern one entry on.
        for (int k = 0; k < 8; ++k) entries[40 + k] = ReadEntry(cycleTable_.get(), size_t((v4 - 25 + 4 * k) % 32));
    }
    for (int i = 0; i < kRowColours; ++i) WriteEntry(sharedTable_, i, entries[i]);
    if (mode_ == 0) {
        // Four copies of 64 bytes, or two of 128 below, fill 256 bytes, so an index with extra
        // bits above the low six still finds its colour.
        for (int q = 1; q < 4; ++q) std::memcpy(sharedTable_ + 64 * q, sharedTable_, 64);
    } else {
        std::memcpy(sharedTable_ + 128, sharedTable_, 128);
    }
    return sharedTable_;
}

const uint8_t* ColourTables::SelectSpriteTable(int spriteId)
{
    if (!sharedTable_) return nullptr;
    if (lastBuiltId_ != spriteId) {
        BuildSpriteTable(spriteId, 0, -1, -1, -1, -1, -1);
        // Set after the build, because BuildSpriteTable clears it. Repeated requests for one
        // sprite then reuse the table.
        lastBuiltId_ = spriteId;
    }
    return sharedTable_;
}

ColourTables::Hsv ColourTables::RgbToHsv(uint32_t colour)
{
    const double r = Red(colour) / 255.0, g = Green(colour) / 255.0, b = Blue(colour) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsv out;
    out.value = hi;
    out.saturation = hi == 0 ? 0 : (hi - lo) / hi;
    // A grey has hi equal to lo, so it leaves before the hue is divided by their difference.
    if (out.saturation == 0) return out;
    const double d = hi - lo;
    double h;
    if (r == hi) h = (g - b) / d;
    else if (g == hi) h = 2 + (b - r) / d;
    else h = 4 + (r - g) / d;
    h *= 60;
    // Hues between magenta and red come out negative: (255, 0, 128) gives about -30 and becomes
    // 330.
    if (h < 0) h += 360;
    out.hue = h;
    return out;
}

uint32_t ColourTables::HsvToRgb(double hue, double saturation, double value)
{
    auto channel = [](double c) { return int(c * 255); };
    double r = 0, g = 0, b = 0;
    if (saturation == 0) {
        r = g = b = value;
    } else {
        // 360 is the same hue as 0, but it would give sector 6, which no case handles, and the
        // result would be black.
        if (hue == 360) hue = 0;
        const double h = hue / 60;
        const int i = int(h);
        const double f = h - i, v = value;
        // The channels move between v and p across a sector, with q falling and t rising. Hue 120
        // at full saturation and value is sector 2 with f = 0, so p and t are 0 and the result is
        // pure green.
        const double p = v * (1 - saturation), q = v * (1 - saturation * f), t = v * (1 - saturation * (1 - f));
        switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        case 5: r = v, g = p, b = q; break;
        default: break;
        }
    }
    return Rgb(channel(r) & 0xFF, channel(g) & 0xFF, channel(b) & 0xFF);
}

// Takes the table row, which is one more than the sprite's number. The colour must be 0..63, as a
// larger one would read from a later row.
uint32_t ColourTables::ShadeEntry(int shade, int row, int colour) const
{
    if (shade < 0 || shade >= kShades || !shadeTables_[shade] || row < 0 || row >= rowCount_) return 0;
    return ReadEntry(shadeTables_[shade].get(), size_t(row) * kRowColours + colour);
}

uint32_t ColourTables::RemapEntry(int row, int colour) const
{
    if (!remap_ || row < 0 || row >= rowCount_) return 0;
    return remap_[size_t(row) * kRowColours + colour];
}

uint32_t ColourTables::CycleEntry(int i) const
{
    // Wraps at 32, so a running counter can be passed as it is.
    return cycleTable_ ? ReadEntry(cycleTable_.get(), size_t(i & 31)) : 0;
}

uint32_t ColourTables::RampEntry(int set, int shade, int ramp, int step) const
{
    if (set < 0 || set >= kRampSets || shade < 0 || shade >= kShades || !ramps_[set][shade]) return 0;
    // Each set has its own number of ramps, so ramp 9 exists in set 0 but not in set 1.
    if (ramp < 0 || ramp >= kRampsPerSet[set]) return 0;
    return ReadEntry(ramps_[set][shade].get(), size_t(ramp) * 32 + (step & 31));
}
