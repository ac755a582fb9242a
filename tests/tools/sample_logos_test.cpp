// The sample data's three logos are 640 x 480 pictures the logo loader reads,
// each its own.
#include "sample_logos.h"

#include "platform/bmp_file.h"
#include "platform/data_path.h"
#include "platform/temp_dir.h"
#include "render/display_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleLogos, TheThreeLogosAreWrittenWhereTheLoaderLooksAndDiffer)
{
    TempDir dir;
    ASSERT_TRUE(WriteSampleLogos(dir.Path()));
    std::vector<std::vector<uint32_t>> pictures;
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // LogoPath gives the loader's own spelling of the path, and ResolvePath turns it into the
        // file really on disk, so a logo written under another name or folder fails here.
        const auto path = platform::ResolvePath(dir.Path(), DisplayManager::LogoPath(which));
        ASSERT_TRUE(path.has_value());
        platform::BmpImage image;
        std::string error;
        ASSERT_TRUE(platform::ReadBmpFile(*path, image, error)) << error;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        // Comparing with the generator's pixels shows that writing and reading back lose nothing,
        // row order and colours included.
        EXPECT_EQ(image.pixels, SampleLogoPixels(which));
        pictures.push_back(image.pixels);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
}

TEST(SampleLogos, TheLogosJoinTheArtFolderInWhateverCaseItHas)
{
    TempDir dir;
    // The folder must exist in lower case before the logos are written; the file's content is
    // never decoded here.
    dir.Write("art/Interface/cursor.sprt", "x");
    ASSERT_TRUE(WriteSampleLogos(dir.Path()));
    // Both lookups start with the same folder: a second one differing only in case could hide the
    // cursor file or the logo from them.
    EXPECT_TRUE(platform::ResolvePath(dir.Path(), "Art\\Interface\\cursor.sprt").has_value());
    EXPECT_TRUE(platform::ResolvePath(dir.Path(), DisplayManager::LogoPath(1)).has_value());
}

}  // namespace
