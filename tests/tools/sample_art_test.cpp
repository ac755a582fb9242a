// The generated art: every sprite id the game names a file for loads from
// the sample data set in either art set, and a frame of each draws into
// 5-6-5, 5-5-5 and 8-bit pixels only inside its frame rectangle.
#include "sample_art.h"

#include "net/session_slots.h"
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

namespace {

constexpr uint16_t kBackground = 0xABCD;

// Draws every strip of one image of a type (animation `state`, `frame`,
// first facing, first item set) at the middle of a 16-bit picture, the way
// the display lays a frame's strips, and returns the picture.
class TypeImages {
public:
    explicit TypeImages(const std::vector<int>& types)
    {
        EXPECT_TRUE(WriteSampleArt(dir.Path(), [&](int id) {
            return std::find(types.begin(), types.end(), id) != types.end();
        }));
        table.SetDefaults();
        table.RunSetups(false, false);
        SetObjectTypeTable(&table);
        colours.SetDataFolder(dir.Path());
        colours.SetRedMask(0xF800);
        EXPECT_TRUE(colours.Init(1));
        sprites.SetProgramDirectory(dir.Path());
        clip.Init(448, 448);
        const PixelRect area{0, 0, kSide, kSide};
        EXPECT_TRUE(clip.SetClipRect(&area));
    }
    ~TypeImages() { SetObjectTypeTable(nullptr); }

    std::vector<uint16_t> Draw(int type, int state, int frame)
    {
        std::vector<uint16_t> pixels(kSide * kSide, kBackground);
        const ObjectType& t = table.Type(type);
        const AnimationRecord& a = t.Animations[state];
        const SpriteSlot* slot = sprites.GetSpriteSet(type);
        if (!slot || !slot->IsLoaded() || a.Frames == 0) return pixels;
        SpriteDrawTarget target;
        target.depth = 16;
        target.redMask = 0xF800;
        target.stride = kSide;
        target.pixels = pixels.data();
        target.tr25 = colours.Tr25(), target.tr50 = colours.Tr50(), target.tr75 = colours.Tr75();
        const int first = int(a.FirstImage) + (t.ArtFlags.HasExtraSet ? 1 : 0) + frame * t.FrameStride;
        for (int k = 0; k < t.FrameStride; ++k)
            DrawSpriteFrame(target, slot->GetFrame(uint32_t(first + k)), colours.SelectSpriteTable(type), nullptr,
                            &clip.scratchSpans, kSide / 2, kSide * 3 / 4, false);
        return pixels;
    }

    TempDir dir;
    ObjectTypeTable table;
    ColourTables colours;
    SpriteManager sprites;
    ViewClip clip;
};

struct Extent {
    int pixels = 0, width = 0, height = 0;
};

Extent ExtentOf(const std::vector<uint16_t>& picture)
{
    int left = kSide, right = -1, top = kSide, bottom = -1;
    Extent e;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (picture[size_t(y * kSide + x)] != kBackground) {
                ++e.pixels;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    e.width = right - left + 1, e.height = bottom - top + 1;
    return e;
}

TEST(SampleArt, EachRaceAndAnimalSpeciesHasAPictureOfItsOwn)
{
    // The men of the three races, a woman and a shaman, the three dinosaurs.
    const std::vector<int> types = {0, 3, 10, 1, 2, 15, 16, 17};
    TypeImages art(types);
    std::vector<std::vector<uint16_t>> pictures;
    for (int type : types) {
        pictures.push_back(art.Draw(type, 0, 0));
        EXPECT_GT(ExtentOf(pictures.back()).pixels, 40) << "type " << type << " shows nothing";
    }
    for (size_t i = 0; i < types.size(); ++i)
        for (size_t j = i + 1; j < types.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "types " << types[i] << " and " << types[j] << " look alike";
    // People stand upright; the raptor and the T-rex are long side views,
    // the T-rex the biggest thing that walks, the pterodactyl the widest.
    for (size_t i = 0; i < 5; ++i) EXPECT_GT(ExtentOf(pictures[i]).height, ExtentOf(pictures[i]).width) << types[i];
    const Extent raptor = ExtentOf(pictures[5]), ptero = ExtentOf(pictures[6]), rex = ExtentOf(pictures[7]);
    EXPECT_GT(raptor.width, raptor.height);
    EXPECT_GT(ptero.width, 2 * ptero.height);
    EXPECT_GT(rex.pixels, 3 * raptor.pixels);
    EXPECT_GT(rex.height, ExtentOf(pictures[0]).height);
}

// Every body a creature leaves when it dies, and the bones it decays to,
// lie on the ground: a Saurian's remains keep the Saurians' category, and
// drawn upright they read as a living Saurian nobody can click or strike.
TEST(SampleArt, EveryRemainsPictureLiesOnTheGround)
{
    ObjectTypeTable rules;
    rules.SetDefaults();
    rules.RunSetups(false, false);
    std::vector<int> remains;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        const ObjectType& t = rules.Type(type);
        if (!t.TypeFlags.LeavesCorpse) continue;
        for (int left : {int(t.CorpseType), int(t.SkeletonType)})
            if (std::find(remains.begin(), remains.end(), left) == remains.end()) remains.push_back(left);
    }
    // The people's, the Saurians', the raptors' and the T-rex's.
    ASSERT_GE(remains.size(), 8u);
    TypeImages art(remains);
    for (int type : remains) {
        const AnimationRecord& a = art.table.Type(type).Animations[0];
        ASSERT_GT(a.Frames, 0) << "type " << type;
        for (int frame = 0; frame < a.Frames; ++frame) {
            const Extent e = ExtentOf(art.Draw(type, 0, frame));
            EXPECT_GT(e.pixels, 20) << "type " << type << " shows nothing";
            EXPECT_LE(e.height, 20) << "type " << type << " frame " << frame << " stands " << e.height << " high";
            EXPECT_GT(e.width, 2 * e.height) << "type " << type << " frame " << frame;
        }
    }
}

TEST(SampleArt, ASiteShowsItsStagesAndIsNeitherAHouseNorAPerson)
{
    // The Cromagnon hut: its four stages of construction (animation 21),
    // the finished hut (22); the signpost of a planned site (102); a man.
    TypeImages art({41, 102, 3});
    std::vector<std::vector<uint16_t>> stages;
    for (int stage = 0; stage < 4; ++stage) stages.push_back(art.Draw(41, 21, stage));
    const std::vector<uint16_t> finished = art.Draw(41, 22, 0);
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_NE(stages[size_t(stage)], finished) << "stage " << stage;
        if (stage > 0) {
            EXPECT_NE(stages[size_t(stage)], stages[size_t(stage - 1)]) << "stage " << stage;
            // Each stage adds to the one before.
            EXPECT_GT(ExtentOf(stages[size_t(stage)]).pixels, ExtentOf(stages[size_t(stage - 1)]).pixels) << stage;
        }
    }
    EXPECT_GT(ExtentOf(finished).pixels, ExtentOf(stages[3]).pixels);
    // The site is as wide as the hut; the signpost is thinner than a man
    // and unlike him.
    EXPECT_GE(ExtentOf(stages[0]).width, ExtentOf(finished).width * 3 / 4);
    const std::vector<uint16_t> signpost = art.Draw(102, 0, 0), man = art.Draw(3, 0, 0);
    EXPECT_GT(ExtentOf(signpost).pixels, 20);
    EXPECT_NE(signpost, man);
    EXPECT_LT(ExtentOf(signpost).pixels, ExtentOf(man).pixels);
}

// The connect screen's colour choices as the screen draws them: the button
// a square as high as the art, its middle showing the colour.
class ColourSwatches {
public:
    ColourSwatches()
    {
        EXPECT_TRUE(WriteSampleArt(dir.Path(), [](int id) { return id >= 316 && id <= 318; }));
        colours.SetDataFolder(dir.Path());
        colours.SetRedMask(0xF800);
        EXPECT_TRUE(colours.Init(1));
        sprites.SetProgramDirectory(dir.Path());
        clip.Init(448, 448);
        const PixelRect area{0, 0, kSide, kSide};
        EXPECT_TRUE(clip.SetClipRect(&area));
    }

    // Frame `frame` of `art` drawn at the corner of a 5-6-5 picture.
    std::vector<uint16_t> Draw(int art, int frame)
    {
        std::vector<uint16_t> pixels(kSide * kSide, kBackground);
        const SpriteSlot* slot = sprites.GetSpriteSet(art);
        if (!slot || !slot->IsLoaded()) return pixels;
        SpriteDrawTarget target;
        target.depth = 16;
        target.redMask = 0xF800;
        target.stride = kSide;
        target.pixels = pixels.data();
        target.tr25 = colours.Tr25(), target.tr50 = colours.Tr50(), target.tr75 = colours.Tr75();
        DrawSpriteFrame(target, slot->GetFrame(uint32_t(frame)), colours.SelectSpriteTable(art), nullptr,
                        &clip.scratchSpans, 0, 0, false);
        return pixels;
    }
    uint16_t PixelAt(int art, int frame, int x, int y) { return Draw(art, frame)[size_t(y * kSide + x)]; }
    int Side(int art) { return sprites.GetSpriteSet(art)->GetFrameRect(0).height; }

    TempDir dir;
    ColourTables colours;
    SpriteManager sprites;
    ViewClip clip;
};

// A colour 0xRRGGBB as the 5-6-5 display shows it, to five bits a channel.
uint32_t FiveBits(uint32_t rgb)
{
    return (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31);
}
uint32_t FiveBits565(uint16_t p)
{
    return uint32_t(p >> 11 & 31) << 10 | uint32_t(p >> 6 & 31) << 5 | uint32_t(p & 31);
}

// Choosing colour k seats the player in slot k + 1, whatever slots others
// hold, and the game draws that player's tribe in the slot's colour: the
// swatch, free or chosen, shows that colour; taken, it shows another look.
TEST(SampleArt, EachColourSwatchShowsTheColourItsChooserPlays)
{
    ColourSwatches art;
    const int side = art.Side(316);
    const int middle = side / 2;
    const struct {
        int swatch;
        const char* name;
    } swatches[] = {{0, "first"}, {1, "second"}, {2, "third"}, {3, "fourth"}};
    for (const auto& c : swatches) {
        SCOPED_TRACE(c.name);
        // The host already sits in the slot after this one; the guest joins.
        SessionSlotTable table;
        table.scenario = "mplay4test";
        table.maxClients = 4;
        SessionPlayerData host, guest;
        host.colour = (c.swatch + 1) % 4;
        host.host = 1;
        guest.colour = c.swatch;
        const auto draw = [] { return 3u; };
        ASSERT_GE(PlaceNewPlayer(table, 0x100, "Host", host.Write(), draw), 1);
        ASSERT_GE(PlaceNewPlayer(table, 0x101, "Guest", guest.Write(), draw), 1);
        SessionPlayerSlots seated;
        DescribePlayerSlots(table, 0x101, seated);
        ASSERT_EQ(seated.localSlot, c.swatch + 1);
        const uint32_t played = FiveBits(art.colours.PlayerColours()[size_t(seated.localSlot)]);

        for (int shown : {316, 317}) EXPECT_EQ(FiveBits565(art.PixelAt(shown, c.swatch, middle, middle)), played) << shown;
        // Taken: neither the colour itself nor the look of a free one.
        EXPECT_NE(FiveBits565(art.PixelAt(318, c.swatch, middle, middle)), played);
        const std::vector<uint16_t> taken = art.Draw(318, c.swatch), free = art.Draw(316, c.swatch);
        int differ = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) differ += taken[size_t(y * kSide + x)] != free[size_t(y * kSide + x)] ? 1 : 0;
        EXPECT_GT(differ, side * side / 2);
    }
}

}  // namespace
