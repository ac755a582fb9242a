// The console's warning tone: short, audible, and never waited for.
#include "audio_fixture.h"

#include <cstdlib>
#include <vector>

namespace {
using AlertTone = AudioTest;
}  // namespace

TEST_F(AlertTone, PlaysAShortToneAndReturnsAtOnce)
{
    SoundManager& sound = Manager();
    ASSERT_EQ(Mixer().PlayingCount(), 0u);
    EXPECT_TRUE(sound.PlayAlertTone());
    EXPECT_EQ(Mixer().PlayingCount(), 1u);  // playing, not played
    std::vector<int16_t> out(2 * 1000);
    Mixer().Mix(out.data(), 1000);
    int32_t loudest = 0;
    for (int16_t s : out) loudest = std::max(loudest, std::abs(int32_t(s)));
    EXPECT_GT(loudest, 1000);
    // Over within a quarter of a second; a second alert starts it again.
    Mixer().Advance(22050 / 4);
    EXPECT_EQ(Mixer().PlayingCount(), 0u);
    EXPECT_TRUE(sound.PlayAlertTone());
    EXPECT_TRUE(sound.PlayAlertTone());
    EXPECT_EQ(Mixer().PlayingCount(), 1u);

    SoundManager silent;  // never initialised: no mixer
    EXPECT_FALSE(silent.PlayAlertTone());
}
