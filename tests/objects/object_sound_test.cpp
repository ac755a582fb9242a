/*
 * Tests that an object's looped sound is stopped through the linked sound service, both on a field
 * reset and on destruction, by recording the stopped handles in a list.
 */
#include "objects/base_object.h"
#include "support/fake_links.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ObjectSound, ResettingAnObjectStopsItsLoopedSound)
{
    FakeLinks links;
    std::vector<int32_t> stopped;
    links.sound.stopSound = [&](int32_t handle) { stopped.push_back(handle); };
    {
        BaseObject object;
        object.ResetFields();
        EXPECT_TRUE(stopped.empty());  // no looped sound: nothing to stop
        object.SoundHandle = 1067;
        object.ResetFields();
        EXPECT_EQ(stopped, (std::vector<int32_t>{1067}));
        EXPECT_EQ(object.SoundHandle, -1);
        // Set again because the reset cleared it; leaving the scope then stops 66.
        object.SoundHandle = 66;
    }
    EXPECT_EQ(stopped, (std::vector<int32_t>{1067, 66}));  // and so does its end
}
