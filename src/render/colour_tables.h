// Every colour table of the sprite renderer: the 8-bit palette with its three
// blend tables (read from "art\brisko.plt"), twelve shade tables holding each
// sprite colour row as ready-to-store pixels in twelve tints, the remap table
// telling where each row colour comes from, the colour ramps that recolour
// material colour groups, the colour-cycle glow, and the shared 256-byte
// table the blitters read for one draw.
//
// Rows: row 0 is the grey ramp; the row built for row parameter r is row
// r + 1 (sprite s uses row s + 1). Colours are 64 entries of 4 bytes (red,
// green, blue, 0..31 each, and an ignored byte).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class ColourTables {
public:
    static constexpr int kRowCount = 918;
    static constexpr int kRowColours = 64;
    static constexpr int kShades = 12;
    static constexpr int kRampSets = 5;
    static constexpr int kPlayerColours = 9;
    static constexpr int kCycleEntries = 32;
    static constexpr size_t kBlendTableBytes = 65536;

    struct PaletteEntry {
        uint8_t red = 0, green = 0, blue = 0, flags = 0;
    };
    struct Hsv {
        double hue = 0, saturation = 0, value = 0;
    };

    ColourTables();
    ~ColourTables();
    ColourTables(const ColourTables&) = delete;
    ColourTables& operator=(const ColourTables&) = delete;
    static ColourTables* Get();

    // Builds every table for mode 0 (8-bit) or 1 (16-bit). The same mode
    // again changes nothing; another mode frees and rebuilds. False when the
    // palette file fails in 8-bit mode, or lacks one of its three blend
    // tables (the 8-bit blitters need all three), with one log line.
    bool Init(int mode);
    void FreeTables();
    // Reads "art\brisko.plt" under the data folder (8-bit mode only; true at
    // once in 16-bit mode). TR25 and TR75 are optional.
    bool LoadPaletteFile();
    // The palette file's bytes as read (whatever is left after a failure stays).
    bool LoadPaletteBytes(const uint8_t* data, size_t size);

    // The folder the palette file is looked up in (default: the current one).
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    // The display's 16-bit red mask: 0xF800 packs 5-6-5, anything else 5-5-5.
    // Taken from the display when one exists at Init.
    void SetRedMask(uint32_t redMask) { redMask_ = redMask; }
    uint32_t RedMask() const { return redMask_; }

    int Mode() const { return mode_; }
    bool Initialised() const { return sharedTable_ != nullptr; }

    // Fills row r + 1 from the colours (flags: the 8 material flag bytes or null).
    void BuildRow(const uint8_t* colours, int r, const uint8_t* flags);
    // Builds the sprite's own row and every row derived from it, and the
    // large-font table for sprite 331. Nothing while not initialised.
    void LoadSpriteColours(const uint8_t* colours, int spriteId, const uint8_t* flags);
    void BuildFadedRow(const uint8_t* colours, int r, const uint8_t* flags);
    void BuildGreyRow(const uint8_t* colours, int r, const uint8_t* flags);
    void BuildMonochromeRow(const uint8_t* colours, int r, const uint8_t* flags);
    void BuildDarkRow(const uint8_t* colours, int r, const uint8_t* flags);
    void ResetLargeFontTable();

    // Composes the 256-byte table of one draw: row parameter 0..916, shade
    // 0..11 (others read as 0), variants of groups 1, 2, 3, 5 and 6 (negative
    // for none; variant 4 of 25 and up cycles with phase variant4 - 25).
    // Null while not initialised. Valid until the next build.
    const uint8_t* BuildSpriteTable(int row, int shade, int v1, int v2, int v3, int v4, int v5);
    // The plain table of a sprite id, built only when another was built since.
    const uint8_t* SelectSpriteTable(int spriteId);

    void SetPlayerColours();
    void BuildVariantRamps();
    void BuildRamp(uint32_t base, int set, int ramp, bool solid);
    void BuildCycleTable();

    uint16_t ShadePixel16(uint32_t colour, uint32_t target, float weight) const;
    uint8_t ShadeIndex8(uint32_t colour, uint32_t target, float weight) const;
    uint16_t PackPixel16(int red, int green, int blue) const;
    uint8_t NearestPaletteIndex(int red, int green, int blue) const;
    static Hsv RgbToHsv(uint32_t colour);
    static uint32_t HsvToRgb(double hue, double saturation, double value);

    // The bytes of a palette file: the 256 palette colours (0xRRGGBB), the
    // TR50 table and, when given, TR25 and TR75 (65,536 bytes each). Writers
    // of data sets and tests make their files with it.
    static std::vector<uint8_t> EncodePaletteFile(const uint32_t* colours, const uint8_t* tr50, const uint8_t* tr25,
                                                  const uint8_t* tr75);

    // Read access for drawing and tests.
    const uint8_t* SharedTable() const { return sharedTable_; }
    const uint8_t* LargeFontTable() const { return largeFontTable_; }
    const uint8_t* Tr25() const { return tr25_.table; }
    const uint8_t* Tr50() const { return tr50_.table; }
    const uint8_t* Tr75() const { return tr75_.table; }
    const PaletteEntry* Palette() const { return palette_.data(); }
    // Entry `colour` of `row` in shade table `shade` (a palette index or a pixel).
    uint32_t ShadeEntry(int shade, int row, int colour) const;
    uint32_t RemapEntry(int row, int colour) const;
    uint32_t CycleEntry(int i) const;
    uint32_t RampEntry(int set, int shade, int ramp, int step) const;
    const std::array<uint32_t, kPlayerColours>& PlayerColours() const { return playerColours_; }
    // The colour (0xRRGGBB) the tables give player slot `slot` 0..8; 0 outside.
    static uint32_t PlayerColourValue(int slot);

private:
    struct FreeDeleter {
        void operator()(void* p) const;
    };
    using Block = std::unique_ptr<uint8_t, FreeDeleter>;
    struct BlendTable {
        Block block;
        const uint8_t* table = nullptr;
    };

    int EntryBytes() const { return mode_ == 0 ? 1 : 2; }
    uint32_t ReadEntry(const uint8_t* table, size_t index) const;
    void WriteEntry(uint8_t* table, size_t index, uint32_t value) const;
    uint32_t Pack5(int red, int green, int blue) const;
    uint32_t StoreColour(uint32_t rgb) const;  // a 0xRRGGBB colour as an entry
    uint32_t ShadeEntryFor(uint32_t rgb, int shade, bool rampWeights) const;
    static bool ReplaceBlendTable(BlendTable& table, const uint8_t* bytes);

    uint8_t mode_ = 1;
    int32_t lastBuiltId_ = -1;
    std::array<Block, kShades> shadeTables_;
    std::unique_ptr<uint32_t[]> remap_;
    Block sharedBlock_;
    uint8_t* sharedTable_ = nullptr;
    int rowCount_ = 0;
    int rowBytes_ = 0;
    Block largeFontBlock_;
    uint8_t* largeFontTable_ = nullptr;
    uint16_t paletteVersion_ = 0;
    uint16_t paletteCount_ = 0;
    std::array<PaletteEntry, 256> palette_{};
    std::array<uint8_t, 1024> dibPalette_{};
    BlendTable tr25_, tr50_, tr75_;
    std::array<std::array<Block, kShades>, kRampSets> ramps_;
    std::array<uint32_t, kPlayerColours> playerColours_{};  // 0xRRGGBB
    Block cycleTable_;
    uint32_t redMask_ = 0xF800;
    std::filesystem::path dataFolder_;
};
