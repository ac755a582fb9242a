/*
 * Drives SpriteManager through real files in a temporary directory: a test encodes a sprite file
 * in memory, writes it at the path the manager gives for its id, then asks for the slot, which
 * loads the file on first use. The fixture points the manager and the colour tables at the same
 * directory, so a load fills a slot and builds a colour row, and failures are read from the newest
 * log line. Order matters: a slot stays loaded or failed until an unload, a reset or a preload, so
 * a rewritten file has no effect before one of these. The file reader is also tested alone, with a
 * hand-built context in place of the manager.
 */
#include "render/sprite_manager.h"

#include "core/log.h"
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_fixture.h"
#include "render/sprite_test_support.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace {

using sprite_test::PlainFrame;
using sprite_test::Rows;

// A small valid plain frame of `width` five-pixel words per row.
std::vector<uint8_t> SmallFrame(int16_t x = -2, int16_t y = -3, int rows = 2)
{
    // Each row is a single word of five pixels, so the frame is always 5 wide and `rows` high.
    Rows r(size_t(rows), std::vector<uint32_t>{sprite_test::FiveWord({1, 2, 3, 4, 5})});
    return PlainFrame(r, x, y);
}

// Holds three entries with the middle one empty: index 1 stands for an empty frame and index 3 is
// the first index past the end.
SpriteFileContents TwoFrames()
{
    SpriteFileContents c;
    // The right and bottom edges are stored one lower than the slot reports them: 9 and 19 load as
    // 10 and 20.
    c.bounds = {-10, -20, 9, 19};
    // Sets the first byte of each four-byte colour entry; the values run from 0 to 31 twice, so
    // entry 33 holds 1.
    for (int i = 0; i < 64; ++i) c.colours[4 * i] = uint8_t(i & 31);
    c.frames = {SmallFrame(), {}, SmallFrame(4, 5, 3)};
    return c;
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Looks at the newest line alone, so a message left by an earlier failure can't satisfy a later
// check. An empty log gives false.
bool LastLineHas(const Log& log, const std::string& text)
{
    const auto lines = log.Lines();
    return !lines.empty() && lines.back().find(text) != std::string::npos;
}

// Members are destroyed in reverse order, so the manager goes first, while the colour tables, the
// log and the directory still exist.
class SpriteManagerTest : public ::testing::Test {
protected:
    TempDir dir;
    Log log;
    ColourTables colours;
    SpriteManager sprites;
    void SetUp() override
    {
        sprites.SetProgramDirectory(dir.Path());
        colours.SetDataFolder(dir.Path());
        // A fatal failure here keeps the test body from running without colour tables.
        ASSERT_TRUE(colours.Init(1));
    }
    // Some tests end with a cursor in existence, as SlotTransitions does. Where there is none,
    // deleting null does nothing.
    void TearDown() override { delete MouseCursor::Get(); }
    // Writes sprite `id`'s file (a fixed-path id).
    std::filesystem::path WriteSprite(int id, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::path path;
        EXPECT_TRUE(sprites.GetSpriteFileName(path, id));
        // Only the part of the path below the temporary directory is handed to Write.
        const auto rel = std::filesystem::relative(path, dir.Path());
        return dir.Write(rel.string(), Bytes(bytes));
    }
    // Writes an 8-byte header with the length in bytes 4 and 5, low byte first, then the words. A
    // length of 300 is stored as 44, 1. The length is separate from `words` so that a test can
    // make the two disagree; it must stay below 65536 to fit its two bytes.
    void WriteDictionary(const std::vector<uint32_t>& words, uint32_t lengthField)
    {
        std::vector<uint8_t> b(8, 0);
        b[4] = uint8_t(lengthField), b[5] = uint8_t(lengthField >> 8);
        for (uint32_t w : words)
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
        dir.Write("art/spantable.tab", Bytes(b));
    }
};

TEST_F(SpriteManagerTest, LoadsAPlainSpriteWithBoundsFramesAndColourRows)
{
    const auto path = WriteSprite(286, EncodeSpriteFile(TwoFrames()));
    SpriteSlot* slot = sprites.GetSpriteSet(286);
    ASSERT_TRUE(slot->IsLoaded());
    EXPECT_FALSE(slot->dictionaryCoded);
    EXPECT_EQ(slot->frameCount, 3u);
    EXPECT_EQ(slot->bounds, (std::array<int32_t, 4>{-10, -20, 10, 20}));
    EXPECT_EQ(slot->secondBounds, slot->bounds);
    EXPECT_NE(slot->GetFrame(0), nullptr);
    EXPECT_EQ(slot->GetFrame(1), nullptr);  // empty frame
    EXPECT_EQ(slot->GetFrame(3), nullptr);  // index = frame count
    const SpriteFrameRect r = slot->GetFrameRect(2);
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 3);
    const SpriteFrameRect none = slot->GetFrameRect(3);
    // The OR of the four values is 0 only when each of them is 0.
    EXPECT_EQ(none.x | none.y | none.width | none.height, 0);
    // A sprite's colour row is its id plus one, and the expected entry is row x 64 + colour: 287 x
    // 64 + 5 = 18373.
    EXPECT_EQ(colours.RemapEntry(287, 5), 287u * 64 + 5);  // its row was built
}

TEST_F(SpriteManagerTest, FrameRectSignExtends)
{
    auto c = TwoFrames();
    // Offsets are 16-bit in the frame. Widened without their sign, -12 would come back as 65524
    // and -40 as 65496.
    std::vector<uint8_t> f = SmallFrame(-12, -40);
    c.frames = {f};
    WriteSprite(290, EncodeSpriteFile(c));
    EXPECT_EQ(sprites.GetSpriteSet(290)->GetFrameRect(0).x, -12);
    EXPECT_EQ(sprites.GetSpriteSet(290)->GetFrameRect(0).y, -40);
}

// One malformed file per failure message.
TEST_F(SpriteManagerTest, MalformedFilesFailWithTheirMessage)
{
    const std::vector<uint8_t> good = EncodeSpriteFile(TwoFrames());
    // Changes a fresh copy of the good file, so each case breaks one thing and none inherits
    // another's damage.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    SpriteFileContents allEmpty = TwoFrames();
    allEmpty.frames = {{}, {}};
    SpriteFileContents badFrame = TwoFrames();
    badFrame.frames[2][4] = 0;  // height 0: never drawable
    SpriteFileContents v31 = TwoFrames();
    v31.subVersion = 1;
    SpriteFileContents v2 = TwoFrames();
    v2.version = 2;
    // Cuts at 3, 40, 60 and 200 bytes end the file at different stages of the read, which is why
    // each has its own message.
    struct Case {
        const char* message;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Not an KVX sprite", with([](auto& b) { b[0] = 'X'; })},
        {"Not an KVX sprite", std::vector<uint8_t>(good.begin(), good.begin() + 3)},
        {"Not a sprite or wrong version", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"Not a sprite or wrong version", EncodeSpriteFile(v2)},
        {"Wrong version", EncodeSpriteFile(v31)},
        {"Unable to load materials flags", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"Bad File, unable to find CLUT", with([](auto& b) { b[64] = 'X'; })},
        {"Bad File, unable to find CLUT", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
        {"Bad size file", EncodeSpriteFile(allEmpty)},
        {"Bad size file", with([](auto& b) { b[12] = 0xFF, b[13] = 0xFF, b[14] = 0xFF, b[15] = 0xFF; })},
        {"Bad Span Header", with([](auto& b) { b[324] = 'X'; })},
        {"Bad sprite data", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"Bad sprite data", EncodeSpriteFile(badFrame)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The case before left slot 296 failed, and a failed slot is not read again until it is
        // unloaded.
        sprites.UnloadAllSprites();
        WriteSprite(296, c.bytes);
        SpriteSlot* slot = sprites.GetSpriteSet(296);
        EXPECT_TRUE(slot->IsFailed());
        EXPECT_FALSE(slot->IsLoaded());
        EXPECT_EQ(slot->GetFrame(0), nullptr);
        EXPECT_TRUE(LastLineHas(log, std::string("LOAD SPRITE ERROR - ") + c.message));
    }
    EXPECT_TRUE(sprites.GetSpriteSet(297)->IsFailed());  // no file written
    EXPECT_TRUE(LastLineHas(log, "LOAD SPRITE ERROR - Unable to open file."));
}

TEST_F(SpriteManagerTest, EmptyFramesLoadWithOneTrailingByteAndColourRowsSurviveALaterFailure)
{
    SpriteFileContents c = TwoFrames();
    c.frames = {{}, {}};
    auto bytes = EncodeSpriteFile(c);
    // Without this byte the same file is refused with "Bad size file", as the test above shows for
    // two empty frames.
    bytes.push_back(0);
    WriteSprite(298, bytes);
    SpriteSlot* slot = sprites.GetSpriteSet(298);
    ASSERT_TRUE(slot->IsLoaded());
    EXPECT_EQ(slot->GetFrame(0), nullptr);
    EXPECT_EQ(slot->GetFrame(1), nullptr);

    auto bad = EncodeSpriteFile(TwoFrames());
    // Spoils the span header, which is read after the colours. The load fails, yet row 300 has
    // been built by then and stays.
    bad[324] = 'X';
    WriteSprite(299, bad);
    EXPECT_TRUE(sprites.GetSpriteSet(299)->IsFailed());
    EXPECT_EQ(colours.RemapEntry(300, 7), 300u * 64 + 7);
}

TEST_F(SpriteManagerTest, SlotTransitions)
{
    // No path: failed, and not tried again.
    EXPECT_TRUE(sprites.GetSpriteSet(281)->IsFailed());
    // Id 600 has no slot of its own and falls back to slot 0.
    EXPECT_EQ(sprites.GetSpriteSet(600), sprites.GetSpriteSet(0));
    // A failed slot stays failed through the lazy load even once its file exists.
    EXPECT_TRUE(sprites.GetSpriteSet(302)->IsFailed());
    WriteSprite(302, EncodeSpriteFile(TwoFrames()));
    EXPECT_TRUE(sprites.GetSpriteSet(302)->IsFailed());
    // The preload tries it again.
    sprites.PreloadAll();
    EXPECT_TRUE(sprites.GetSpriteSet(302)->IsLoaded());
    EXPECT_FALSE(sprites.GetSpriteSet(302)->IsFailed());
    EXPECT_FALSE(sprites.PreloadListHeld());
    // Unload empties every slot; the next use loads again.
    sprites.UnloadAllSprites();
    EXPECT_FALSE(sprites.GetSpriteSet(281)->IsLoaded());
    ASSERT_NE(MouseCursor::Get(), nullptr);
    EXPECT_EQ(MouseCursor::Get()->shape(), 0);
    EXPECT_TRUE(sprites.GetSpriteSet(302)->IsLoaded());
    // Reset clears the failed flags too.
    EXPECT_TRUE(sprites.GetSpriteSet(281)->IsFailed());
    sprites.Reset();
    EXPECT_FALSE(sprites.GetSpriteSet(302)->IsFailed());
}

TEST_F(SpriteManagerTest, PreloadStopsWhenQuitting)
{
    WriteSprite(303, EncodeSpriteFile(TwoFrames()));
    sprites.MarkPreloadSet();
    // Static, so the lambda can read it without a capture.
    static bool quit;
    quit = true;
    sprites.SetQuitTest([] { return quit; });
    sprites.StartPreload();
    EXPECT_FALSE(sprites.PreloadListHeld());
    EXPECT_FALSE(sprites.StopRequested());
    quit = false;
    sprites.SetQuitTest(nullptr);
    EXPECT_TRUE(sprites.GetSpriteSet(303)->IsLoaded());  // the lazy load still works
}

TEST_F(SpriteManagerTest, SpareSlotKeepsTheFirstLargeFont)
{
    SpriteFileContents first = TwoFrames();
    WriteSprite(331, EncodeSpriteFile(first));
    ASSERT_TRUE(sprites.GetSpriteSet(331)->IsLoaded());
    ASSERT_TRUE(sprites.SpareSlot().IsLoaded());
    EXPECT_EQ(sprites.SpareSlot().frameCount, 3u);
    // The spare slot has its own copy of the frames, not pointers into slot 331, so it can outlive
    // that slot's contents.
    EXPECT_NE(sprites.SpareSlot().GetFrame(0), sprites.GetSpriteSet(331)->GetFrame(0));
    EXPECT_EQ(sprites.SpareSlot().GetFrame(1), nullptr);

    SpriteFileContents second = TwoFrames();
    // A fourth frame tells the two files apart: after the reset slot 331 counts 4 while the spare
    // slot still counts 3.
    second.frames.push_back(SmallFrame());
    WriteSprite(331, EncodeSpriteFile(second));
    sprites.Reset();
    ASSERT_TRUE(sprites.GetSpriteSet(331)->IsLoaded());
    EXPECT_EQ(sprites.GetSpriteSet(331)->frameCount, 4u);
    EXPECT_EQ(sprites.SpareSlot().frameCount, 3u);
}

TEST_F(SpriteManagerTest, DictionaryCodedSpritesNeedTheDictionary)
{
    std::mt19937 rng(7);
    std::vector<uint32_t> dict;
    Rows rows(4, std::vector<uint32_t>{sprite_test::FiveWord({1, 2, 3, 4, 5}), sprite_test::FiveWord({6, 7, 8, 9, 10})});
    SpriteFileContents c = TwoFrames();
    // Version 4 marks the frames as dictionary coded; the plain files here use version 3.
    c.version = 4;
    c.subVersion = 9;
    // The encoder also fills `dict`, so the dictionary file can be written only after this.
    c.frames = {sprite_test::DictFrame(rows, dict, rng, 0.5)};
    WriteSprite(304, EncodeSpriteFile(c));

    EXPECT_TRUE(sprites.LoadSpanTable());  // no file: logged, still true
    EXPECT_TRUE(LastLineHas(log, "spantable.tab"));
    EXPECT_TRUE(sprites.GetSpriteSet(304)->IsFailed());
    EXPECT_TRUE(LastLineHas(log, "No frame dictionary"));

    WriteDictionary(dict, uint32_t(dict.size() * 4 + 2));  // not a multiple of 4
    EXPECT_FALSE(sprites.ReadFrameDictionary());
    WriteDictionary(dict, uint32_t(dict.size() * 4 + 4));  // longer than the file
    EXPECT_FALSE(sprites.ReadFrameDictionary());
    WriteDictionary(dict, uint32_t(dict.size() * 4));
    EXPECT_TRUE(sprites.ReadFrameDictionary());
    EXPECT_EQ(sprites.FrameDictionaryWords(), dict.size());
    // Slot 304 failed for want of a dictionary, so it must be emptied before the load is tried
    // again.
    sprites.UnloadAllSprites();
    SpriteSlot* slot = sprites.GetSpriteSet(304);
    ASSERT_TRUE(slot->IsLoaded());
    EXPECT_TRUE(slot->dictionaryCoded);

    // Just the header, with length 0. The pointer must still be non-null, as that tells an empty
    // dictionary from none at all.
    WriteDictionary({}, 0);
    sprites.Reset();
    EXPECT_TRUE(sprites.ReadFrameDictionary());  // an empty dictionary is one
    EXPECT_NE(sprites.FrameDictionary(), nullptr);
}

TEST(SpriteFileReader, SkipRuleLeavesFacingsFourAndFiveOut)
{
    SpriteFileContents c = TwoFrames();
    c.version = 4;
    c.frames.clear();
    std::vector<uint32_t> dict;
    std::mt19937 rng(1);
    const Rows rows(2, std::vector<uint32_t>{sprite_test::FiveWord({1, 2, 3, 4, 5})});
    // The x offset repeats the frame's index, so the checks below can tell that a kept frame is
    // still at its own index.
    for (int i = 0; i < 12; ++i) c.frames.push_back(sprite_test::DictFrame(rows, dict, rng, 0.0, int16_t(i)));
    const auto bytes = EncodeSpriteFile(c);
    // Ensures a non-null dictionary of at least two words, whatever the encoder left in it.
    dict.push_back(0), dict.push_back(0);
    SpriteFileContext context;
    context.id = 7;
    context.dict = dict.data();
    context.dictWords = dict.size();
    // Two animations: frames [2, 4) and [8, 10) are facings 4 and 5.
    context.facingRange = [](int32_t after) -> std::pair<int32_t, int32_t> {
        // Gives the next range to leave out from `after` on: 0 gives [2, 4), 4 gives [8, 10), and
        // 10 gives -1, -1, meaning no more.
        if (after < 2) return {2, 4};
        if (after < 8) return {8, 10};
        return {-1, -1};
    };
    SpriteSlot slot;
    uint32_t badFrame = 0;
    ASSERT_EQ(ReadSpriteFile(bytes.data(), bytes.size(), context, slot, badFrame), SpriteFileError::None);
    // Set by hand, as no manager is involved here.
    slot.loaded = true;
    for (uint32_t i = 0; i < 12; ++i) {
        const bool kept = !(i == 2 || i == 3 || i == 8 || i == 9);
        EXPECT_EQ(slot.GetFrame(i) != nullptr, kept) << i;
        if (kept) {
            EXPECT_EQ(slot.GetFrameRect(i).x, int32_t(i));
        }
    }
    // All twelve frames code the same rows and so have the same size; with four left out, the data
    // is eight frames long.
    EXPECT_EQ(slot.frameDataSize, 8 * c.frames[0].size());

    // The same file as a plain stream keeps every frame.
    c.version = 3;
    for (int i = 0; i < 12; ++i) c.frames[size_t(i)] = SmallFrame(int16_t(i));
    const auto plain = EncodeSpriteFile(c);
    SpriteSlot all;
    // The context still carries the same facing ranges, so it is the plain coding that keeps all
    // the frames.
    ASSERT_EQ(ReadSpriteFile(plain.data(), plain.size(), context, all, badFrame), SpriteFileError::None);
    all.loaded = true;
    for (uint32_t i = 0; i < 12; ++i) EXPECT_NE(all.GetFrame(i), nullptr);
}

// Both threads may find the slot empty at once. They must end with the same slot, loaded once the
// join is done and not marked failed by the collision.
TEST_F(SpriteManagerTest, TwoThreadsLoadingOneSprite)
{
    WriteSprite(305, EncodeSpriteFile(TwoFrames()));
    SpriteSlot* a = nullptr;
    SpriteSlot* b = nullptr;
    std::thread t([&] { a = sprites.GetSpriteSet(305); });
    b = sprites.GetSpriteSet(305);
    // The join makes the thread's write to `a` visible before it is compared.
    t.join();
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_FALSE(a->IsFailed());
    EXPECT_NE(a->GetFrame(2), nullptr);
}

TEST_F(SpriteManagerTest, ColourReloadRebuildsRowsOfLoadedSprites)
{
    WriteSprite(306, EncodeSpriteFile(TwoFrames()));
    ASSERT_TRUE(sprites.GetSpriteSet(306)->IsLoaded());
    ColourTables::Get()->FreeTables();
    ASSERT_TRUE(ColourTables::Get()->Init(1));
    // Zero shows that the old row went with the freed tables, so the check after the reload proves
    // a rebuild and not a leftover.
    EXPECT_EQ(colours.RemapEntry(307, 1), 0u);
    EXPECT_TRUE(sprites.ReloadAllColourTables());
    EXPECT_EQ(colours.RemapEntry(307, 1), 307u * 64 + 1);
}

TEST_F(SpriteManagerTest, ColourReloadClearsTheBackBufferFirst)
{
    TerrainTextureChoiceGuard textures;
    FakeScreen screen;
    DisplayManager display{nullptr};
    display.SetDevice(&screen);
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    display.notDrawing = 0;
    DisplaySurface& back = display.Surface(SURFACE_BACK);
    ASSERT_TRUE(back.Lock());
    // memset counts bytes and the mode is 16-bit, hence two bytes for each pixel of the stride.
    std::memset(back.GetPixels(), 0x5A, 2 * size_t(back.GetStride()));  // the old picture's first row
    // Unlocked here so that the surface is not held during the reload, then locked again to read
    // the result.
    back.Unlock();
    EXPECT_TRUE(sprites.ReloadAllColourTables());
    ASSERT_TRUE(back.Lock());
    // Element 10 lies in the row painted above, so 0 here can only come from the clearing.
    EXPECT_EQ(back.GetPixels()[10], 0);
    back.Unlock();
}

}  // namespace
