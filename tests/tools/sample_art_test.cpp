// The generated art: every sprite id the game names a file for loads from
// the sample data set in either art set, and a frame of each draws into
// 5-6-5, 5-5-5 and 8-bit pixels only inside its frame rectangle.
#include "sample_art.h"

#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/sprite_draw.h"
#include "render/sprite_manager.h"
#include "render/view_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;

struct Mode {
    int depth;
    uint32_t redMask;
};

// The frame a sprite is tried with: the letter A of a font, else the first
// one that was loaded.
int FrameToDraw(const SpriteSlot& slot, int id)
{
    if (id >= 328 && id <= 332) return 'A';
    for (uint32_t i = 0; i < slot.frameCount; ++i)
        if (slot.GetFrame(i)) return int(i);
    return -1;
}

TEST(SampleArt, EverySpriteLoadsAndDrawsInsideItsFrameInEveryDepth)
{
    TempDir dir;
    ASSERT_TRUE(WriteSampleArt(dir.Path()));
    ViewClip clip;
    clip.Init(448, 448);
    const PixelRect area{0, 0, kSide, kSide};
    ASSERT_TRUE(clip.SetClipRect(&area));

    for (bool art8 : {false, true}) {
        ObjectTypeTable types;
        types.SetDefaults();
        types.RunSetups(art8, false);
        SetObjectTypeTable(&types);
        auto colours = std::make_unique<ColourTables>();
        colours->SetDataFolder(dir.Path());
        auto sprites = std::make_unique<SpriteManager>();
        sprites->SetProgramDirectory(dir.Path());
        ASSERT_TRUE(sprites->ReadFrameDictionary());

        bool first = true;
        for (Mode mode : {Mode{16, 0xF800}, Mode{16, 0x7C00}, Mode{8, 0}}) {
            colours->FreeTables();
            colours->SetRedMask(mode.redMask);
            ASSERT_TRUE(colours->Init(mode.depth == 8 ? 0 : 1)) << mode.depth;
            if (!first) sprites->ReloadAllColourTables();
            SpriteDrawTarget target;
            target.depth = mode.depth;
            target.redMask = mode.redMask;
            target.stride = kSide;
            target.tr25 = colours->Tr25(), target.tr50 = colours->Tr50(), target.tr75 = colours->Tr75();
            std::vector<uint16_t> wide(kSide * kSide);
            std::vector<uint8_t> narrow(kSide * kSide);
            target.pixels = mode.depth == 8 ? static_cast<void*>(narrow.data()) : wide.data();
            for (int id = 0; id < kSpriteCount; ++id) {
                std::filesystem::path path;
                if (!sprites->GetSpriteFileName(path, id)) continue;
                const SpriteSlot& slot = *sprites->GetSpriteSet(id);
                ASSERT_TRUE(slot.IsLoaded() && !slot.IsFailed()) << id << " " << path;
                // A font also draws its check mark (glyph 31), the tick of a
                // menu's chosen line.
                const int first = FrameToDraw(slot, id);
                ASSERT_GE(first, 0) << id;
                for (const int index : {first, id >= 328 && id <= 332 ? 31 : first}) {
                const SpriteFrameRect r = slot.GetFrameRect(uint32_t(index));
                std::fill(wide.begin(), wide.end(), uint16_t(0xABCD));
                std::fill(narrow.begin(), narrow.end(), uint8_t(0xAB));
                const int x = kSide / 2, y = kSide * 3 / 4;
                DrawSpriteFrame(target, slot.GetFrame(uint32_t(index)), colours->SelectSpriteTable(id),
                                slot.dictionaryCoded ? sprites->FrameDictionary() : nullptr, &clip.scratchSpans, x,
                                y, false);
                int changed = 0, outside = 0;
                for (int py = 0; py < kSide; ++py)
                    for (int px = 0; px < kSide; ++px) {
                        const size_t at = size_t(py) * kSide + size_t(px);
                        if (mode.depth == 8 ? narrow[at] == 0xAB : wide[at] == 0xABCD) continue;
                        ++changed;
                        if (px < x + r.x || px >= x + r.x + r.width || py < y + r.y || py >= y + r.y + r.height)
                            ++outside;
                    }
                EXPECT_GT(changed, 0) << "sprite " << id << " frame " << index << " depth " << mode.depth;
                EXPECT_EQ(outside, 0) << "sprite " << id << " depth " << mode.depth;
                }
            }
            first = false;
        }
        SetObjectTypeTable(nullptr);
    }
}

}  // namespace

namespace {

TEST(SampleArt, AChosenFewSpritesAreWrittenAndTheSpriteManagerInUseStays)
{
    TempDir dir;
    SpriteManager inUse;
    // A hex item and a fixed effect only, besides the palette and dictionary.
    ASSERT_TRUE(WriteSampleArt(dir.Path(), [](int id) { return id == 180 + 35 || id == 272; }));
    EXPECT_EQ(SpriteManager::Get(), &inUse);

    std::vector<std::string> sprites;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.path().extension() == ".sprt") sprites.push_back(entry.path().filename().string());
    std::sort(sprites.begin(), sprites.end());
    inUse.SetProgramDirectory(dir.Path());
    EXPECT_TRUE(inUse.GetSpriteSet(272)->IsLoaded());
    std::filesystem::path effect;
    ASSERT_TRUE(inUse.GetSpriteFileName(effect, 272));
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), effect.filename().string()), sprites.end());
    // The tree in either climate's file, nothing else.
    EXPECT_LE(sprites.size(), 3u);
    EXPECT_GE(sprites.size(), 2u);
}

TEST(SampleArt, StructuresThatStayWhereTheyAreBuiltAreDrawnAsHouses)
{
    // A carver has a speed of its own but never moves: it is drawn as the
    // huts are, as wide as its footprint, where a person or a raft is a
    // narrow figure that could be taken for the other.
    struct Case {
        int type;
        bool house;
    };
    const Case cases[] = {{41, true}, {44, true}, {47, true}, {3, false}, {30, false}, {31, false}};
    TempDir dir;
    ASSERT_TRUE(WriteSampleArt(dir.Path(), [&](int id) {
        return std::any_of(std::begin(cases), std::end(cases), [id](const Case& c) { return c.type == id; });
    }));
    ObjectTypeTable types;
    types.SetDefaults();
    types.RunSetups(false, false);
    SetObjectTypeTable(&types);
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    for (const Case& c : cases) {
        const SpriteSlot& slot = *sprites.GetSpriteSet(c.type);
        ASSERT_TRUE(slot.IsLoaded()) << c.type;
        const int width = slot.bounds[2] - slot.bounds[0];
        const int houseWidth = std::min(30 * std::clamp<int>(types.Type(c.type).FootprintRadius, 1, 4), 100);
        EXPECT_EQ(width >= houseWidth, c.house) << "type " << c.type << " is " << width << " pixels wide";
    }
    SetObjectTypeTable(nullptr);
}

}  // namespace
