// The sample cursor art has every frame the cursor's shape table names, and
// each shape's pictures lie inside the box the display saves and erases
// around the pointer, wherever the shape's offset puts them.
#include "sample_cursor_art.h"

#include "platform/temp_dir.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"

#include <gtest/gtest.h>

#include <string>

TEST(SampleCursorArt, EveryShapeHasItsFramesInsideTheSavedBox)
{
    TempDir dir;
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    std::filesystem::path path;
    ASSERT_TRUE(sprites.GetSpriteFileName(path, MouseCursor::kCursorArt));
    const std::vector<uint8_t> bytes = EncodeSpriteFile(SampleCursorArt());
    dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    const SpriteSlot* slot = sprites.GetSpriteSet(MouseCursor::kCursorArt);
    ASSERT_TRUE(slot->IsLoaded());
    EXPECT_EQ(slot->frameCount, uint32_t(kSampleCursorFrames));

    MouseCursor cursor;
    for (int32_t shape = 0; shape < MouseCursor::kShapeCount; ++shape) {
        if (shape == CursorShape::ObjectArt || shape == CursorShape::Footprint) continue;
        SCOPED_TRACE(shape);
        cursor.SetShape(shape);
        const bool centred = (cursor.flags & MouseCursor::kCentred) != 0;
        // The box runs from the pointer (minus half the box when centred);
        // the frame's origin falls on the pointer plus the offset.
        const int32_t boxLeft = centred ? -cursor.width / 2 : 0, boxTop = centred ? -cursor.height / 2 : 0;
        for (int32_t f = cursor.firstFrame; f <= cursor.lastFrame; ++f) {
            const SpriteFrameRect r = slot->GetFrameRect(uint32_t(f));
            EXPECT_GT(r.width, 0) << "frame " << f;
            EXPECT_GT(r.height, 0) << "frame " << f;
            const int32_t left = cursor.hotspotX + r.x, top = cursor.hotspotY + r.y;
            EXPECT_GE(left, boxLeft) << "frame " << f;
            EXPECT_GE(top, boxTop) << "frame " << f;
            EXPECT_LE(left + r.width, boxLeft + cursor.width) << "frame " << f;
            EXPECT_LE(top + r.height, boxTop + cursor.height) << "frame " << f;
        }
    }
}
