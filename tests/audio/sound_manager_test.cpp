/*
 * Checks the sound manager from file choice to playback, along with its level file and the fixed
 * sound tables. Most tests write small effect files, set the environment, and then ask for the
 * manager, whose records and mixer voices show what was loaded and how it plays. A sound has two
 * banks, and its handle is the id plus 1000 times the bank, so 1067 is sound 67 in bank 1. The
 * mixer moves on when a test calls Advance, which is how sounds are made to run out. Destroying
 * the manager is what writes the levels, so those tests reset it before reading the file.
 */
#include "audio_fixture.h"

#include "audio/sound_table.h"
#include "objects/base_object.h"
#include "platform/ini_file.h"

#include <filesystem>

#include <sys/stat.h>

TEST_F(AudioTest, FileNamesPerQualityLevel)
{
    const std::string p = env.folder;
    struct Case {
        int32_t quality, id, variant;
        bool blood;
        std::string path;
    };
    const Case cases[] = {
        {2, 0, 0, true, p + "Sound\\Effects\\voice\\cfalert01.wav"},
        {2, 0, 1, true, p + "Sound\\Effects\\voice\\cfalert02.wav"},
        {1, 0, 1, true, ""},  // no second files below level 2
        {2, 14, 1, true, ""},  // no second file in the table
        {0, 4, 0, true, p + "Sound\\Effects8\\voice\\cforder01.wav"},
        {1, 4, 0, true, p + "Sound\\Effects\\voice\\cfsorder01.wav"},
        {0, 1, 0, true, ""},  // not in the reduced set
        {0, 136, 0, true, p + "Sound\\Effects8\\SFX\\menu03.WAV"},
        {2, 87, 1, true, p + "Sound\\Effects\\SFX\\bigfleshyboom.wav"},
        {2, 87, 0, false, ""},  // a blood sound without blood
        {2, 5, 0, true, ""},    // an id with no file
        {2, 31, 0, true, ""},   // named but without a file
        {2, 58, 0, true, p + "Sound\\Effects\\voice\\raftsink.wav"},
        {2, 162, 0, true, ""},
    };
    for (const Case& c : cases) {
        // Quality and blood change between cases without a reset, so the name has to be worked out
        // from the current settings at each call.
        env.quality = c.quality;
        env.blood = c.blood;
        EXPECT_EQ(Manager().GetSoundFileName(c.id, c.variant), c.path) << c.id << " at " << c.quality;
    }
}

TEST_F(AudioTest, PlaysAlternateBanksAndRefuseWhenBothAreBusy)
{
    // Level 2 is needed here because only there does the second bank get a file of its own; the
    // two sizes tell the files apart.
    env.quality = 2;
    Effect("voice/cfalert01.wav", 2000);
    Effect("voice/cfalert02.wav", 3000);
    SoundManager& sound = Manager();
    // After a reset the first play takes bank 1, with the second file.
    ASSERT_TRUE(sound.PlaySound(0, 0, 0));
    EXPECT_TRUE(sound.IsSoundPlaying(1000));
    EXPECT_FALSE(sound.IsSoundPlaying(0));
    EXPECT_EQ(sound.Record(1, 0).Voice()->Size(), 3000u);
    EXPECT_EQ(sound.Record(0, 0).Voice()->Size(), 2000u);
    ASSERT_TRUE(sound.PlaySound(0, 0, 0));
    EXPECT_TRUE(sound.IsSoundPlaying(0));
    EXPECT_FALSE(sound.PlaySound(0, 0, 0));
    // Once both have played out the next play goes to bank 1 again.
    Mixer().Advance(22050);
    EXPECT_FALSE(sound.IsSoundPlaying(0));
    ASSERT_TRUE(sound.PlaySound(0, 0, 0));
    EXPECT_TRUE(sound.IsSoundPlaying(1000));
    EXPECT_TRUE(sound.IsSoundPlaying(-3));  // the primary plays once anything has
}

TEST_F(AudioTest, VoiceAndPitchFrequencies)
{
    Effect("voice/cfalert01.wav", 2000);
    Effect("SFX/zap.wav", 2000, false, 11025);
    SoundManager& sound = Manager();
    BaseObject unit;
    unit.Id = 21;  // voice number 5: (5 - 4) x 256 Hz
    ASSERT_TRUE(sound.PlayVoice(0, &unit));
    // The first play may land in either bank. The second takes the other one, which is why it is
    // read as 1 - bank.
    const int32_t bank = sound.IsSoundPlaying(1000) ? 1 : 0;
    EXPECT_EQ(sound.Record(bank, 0).Voice()->GetFrequency(), 22050u + 256u);
    ASSERT_TRUE(sound.PlayVoice(0, &unit));
    EXPECT_EQ(sound.Record(1 - bank, 0).Voice()->GetFrequency(), 22050u + 256u);

    env.nextRandom = 0;  // no unit: a random voice number, here 0: (0 - 7) x 256 Hz
    ASSERT_TRUE(sound.PlayVoice(121, nullptr));
    EXPECT_EQ(sound.Record(1, 121).Voice()->GetFrequency(), 11025u - 1792u);
    // A pitch that would take the rate to zero or below is not applied.
    Mixer().Advance(22050);
    // The pitch argument is not plain hertz: 11025 - 3000 would still be above zero. Bank 1 had
    // the last play of 121, so this one is looked up in bank 0, at the file's own rate.
    ASSERT_TRUE(sound.PlaySound(121, -3000, 0));
    EXPECT_EQ(sound.Record(0, 121).Voice()->GetFrequency(), 11025u);
}

TEST_F(AudioTest, ReducedSetRedirectsAndAddsAttenuation)
{
    env.quality = 0;
    Effect("voice/IdolOrder.WAV", 1000, true);
    Effect("SFX/largethump.wav", 1000, true);
    SoundManager& sound = Manager();
    ASSERT_TRUE(sound.PlaySound(54, 0, 0));
    EXPECT_TRUE(sound.IsSoundPlaying(1055) || sound.IsSoundPlaying(55));
    // In the reduced set 107 is played as 91, so the record to look at is the one for 91. The call
    // asks for no attenuation, and the redirection's 5 units give the volume of -500, at 100 a
    // unit.
    ASSERT_TRUE(sound.PlaySound(107, 0, 0));
    const SoundBuffer& thump = sound.Record(1, 91);
    EXPECT_TRUE(thump.IsPlaying());
    EXPECT_EQ(thump.Voice()->GetVolume(), -500);
    EXPECT_EQ(Mixer().GetPrimaryFormat().bitsPerSample, 8);
}

TEST_F(AudioTest, MissingFilesFailOnceUntilReleased)
{
    SoundManager& sound = Manager();
    EXPECT_TRUE(sound.PlaySound(9, 0, 0));  // nothing to play answers true
    EXPECT_TRUE(sound.Record(0, 9).failed);
    EXPECT_FALSE(sound.LoadSound(9));
    Effect("voice/cmorder01.wav", 500);
    EXPECT_FALSE(sound.LoadSound(9));  // still failed: the disk is not asked again
    // Loading everything tries failed records again, which a single LoadSound does not.
    sound.LoadAllSounds();
    EXPECT_TRUE(sound.Record(0, 9).loaded);
    EXPECT_TRUE(sound.Record(1, 9).loaded);  // a duplicate of bank 0 at level 1
    // The shared data is counted once, although both banks are loaded from it.
    EXPECT_EQ(sound.LoadedBytes(), 500u);
}

TEST_F(AudioTest, LoopedSoundsPauseResumeAndStop)
{
    Effect("SFX/burningwood.wav", 4000);
    SoundManager& sound = Manager();
    sound.PauseAll();
    // A loop started while paused still gets its handle, which the caller can keep. Loops take
    // bank 0 first, unlike the first PlaySound after a reset, and the third request finds both
    // banks taken and gets -1.
    const int32_t handle = sound.PlayLoopedSound(67, 0, 0);
    EXPECT_EQ(handle, 67);
    EXPECT_FALSE(sound.IsSoundPlaying(handle));  // starts at the resume
    sound.ResumeAll();
    EXPECT_TRUE(sound.Record(0, 67).IsLooping());
    EXPECT_EQ(sound.PlayLoopedSound(67, 0, 0), 1067);
    EXPECT_EQ(sound.PlayLoopedSound(67, 0, 0), -1);
    // Stopping a found sound answers true.
    EXPECT_TRUE(sound.StopSound(1067, false));
    EXPECT_FALSE(sound.IsSoundPlaying(1067));
    EXPECT_FALSE(sound.StopSound(-1, false));
    EXPECT_FALSE(sound.StopSound(5000, false));
    sound.PauseAll();
    EXPECT_FALSE(sound.IsSoundPlaying(67));
    sound.ResumeAll();
    EXPECT_TRUE(sound.Record(0, 67).IsLooping());
}

TEST_F(AudioTest, MasterAttenuationSwitchesEffectsOffAndOn)
{
    Effect("SFX/zap.wav", 1000);
    SoundManager& sound = Manager();
    ASSERT_TRUE(sound.PlaySound(121, 0, 0));
    // Switching effects off this way also unloads them, and PlaySound then answers false, whereas
    // with sound disabled by mode 2 it answers true.
    sound.SetMasterAttenuation(99);
    EXPECT_TRUE(sound.EffectsOff());
    EXPECT_FALSE(sound.Record(0, 121).loaded);
    EXPECT_FALSE(sound.PlaySound(121, 0, 0));
    // 0x10000 + 20 keeps only its low 16 bits, 20. Coming back below the limit reloads the effects
    // without a separate call.
    sound.SetMasterAttenuation(0x10000 + 20);  // taken as 16 bits
    EXPECT_EQ(sound.GetMasterAttenuation(), 20);
    EXPECT_FALSE(sound.EffectsOff());
    EXPECT_TRUE(sound.Record(0, 121).loaded);
    ASSERT_TRUE(sound.PlaySound(121, 0, 5));
    // Master and call attenuation add up: (20 + 5) x 100 = 2500 below full volume.
    EXPECT_EQ(sound.Record(0, 121).Voice()->GetVolume(), -2500);  // the bank after the last one used
}

TEST_F(AudioTest, WithSoundOffEverythingAnswersSuccess)
{
    env.mode = 2;
    SoundManager& sound = Manager();
    EXPECT_EQ(sound.Mixer(), nullptr);
    EXPECT_TRUE(sound.PlaySound(0, 0, 0));
    // The 1 means success and is no handle: sound 0 would have handle 0 or 1000.
    EXPECT_EQ(sound.PlayLoopedSound(0, 0, 0), 1);
    EXPECT_TRUE(sound.LoadAllSounds());
    EXPECT_EQ(sound.LoadedBytes(), 0u);
}

TEST_F(AudioTest, LevelsAreReadAsBytesAndWrittenAtShutdown)
{
    dir.Write("SoundLevel.ini",
              "[SOUND_CF_ALERT]\r\nSound Level=300\r\n[SOUND_CF_DEATH]\r\nSound Level=200\r\n"
              "[SOUND_MEDIUMTHUMP]\r\nSound Level=0\r\n[SOUND_CF_NO]\r\nSound Level=-5\r\n"
              "[SOUND_CF_OUCH]\r\nSound Level=  12abc\r\n");
    SoundManager& sound = Manager();
    EXPECT_EQ(sound.GetSoundLevel(0), 44);   // the low 8 bits of 300
    EXPECT_EQ(sound.GetSoundLevel(1), 0);    // 200 is -56 as a byte: the default
    EXPECT_EQ(sound.GetSoundLevel(97), 5);   // 0 stands for the default
    EXPECT_EQ(sound.GetSoundLevel(2), 0);
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    EXPECT_EQ(sound.GetSoundLevel(3), 12);
    EXPECT_EQ(sound.GetSoundLevel(136), 10);
    sound.SetSoundLevel(8, 200);
    // Setting a level caps it at 127, while reading one from the file keeps the low byte instead.
    EXPECT_EQ(sound.GetSoundLevel(8), 127);
    manager.reset();

    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(dir / "SoundLevel.ini"));
    // Every named sound is written, 125 in all, not just the five the file started with.
    EXPECT_EQ(ini.SectionNames().size(), 125u);
    EXPECT_EQ(ini.Find("SOUND_TAB_CHANGE", "Sound Level"), "10");
    EXPECT_EQ(ini.Find("SOUND_DAMAGE_BITE", "DEFINE(static)"), "79");
    // The level in use is saved, so the 0 that was read comes back as the default 5.
    EXPECT_EQ(ini.Find("SOUND_MEDIUMTHUMP", "Sound Level"), "5");
    EXPECT_EQ(ini.Find("SOUND_CM_OUCH", "Sound Level"), "127");
}

TEST_F(AudioTest, LevelsTheFileHoldsAlreadyAreNotWrittenAgain)
{
    // A first run writes every level; the next, with nothing changed, finds
    // them all in the file and leaves it as it is, so the program's end does
    // not wait on replacing it.
    Manager();
    manager.reset();
    const std::filesystem::path file = dir / "SoundLevel.ini";
    // A replaced file is a new file with a new inode number, so comparing st_ino shows whether a
    // write took place even when the contents would be identical.
    struct stat first {};
    ASSERT_EQ(stat(file.c_str(), &first), 0);
    Manager();
    manager.reset();
    struct stat second {};
    ASSERT_EQ(stat(file.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino) << "the unchanged levels were written again";

    Manager().SetSoundLevel(8, 90);
    manager.reset();
    struct stat third {};
    ASSERT_EQ(stat(file.c_str(), &third), 0);
    EXPECT_NE(third.st_ino, first.st_ino) << "a changed level was not written";
    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(file));
    EXPECT_EQ(ini.Find("SOUND_CM_OUCH", "Sound Level"), "90");
}

// The function is static and needs no manager. Strength can pick a heavier sound, as weapon 6 on
// material 1 gives 70 at strength 1 and 76 at 2, and it can silence a blow, as weapon 7 on
// material 0 gives -1 at strength 0. Some pairs sound even at 0, such as weapon 1 on material 2.
TEST(ImpactSound, WeaponAndMaterialChooseTheSound)
{
    struct Case {
        int32_t weapon, material, strength, id;
    };
    const Case cases[] = {
        {7, 0, 1, 74},  {7, 0, 0, -1}, {5, 0, 1, 69},   {5, 0, 2, 74},   {6, 1, 2, 76},  {6, 1, 1, 70},
        {6, 3, 1, 70},  {6, 4, 1, 72}, {6, 2, 2, 72},   {8, 0, 2, 79},   {8, 1, 2, -1},  {7, 4, 2, -1},
        {7, 6, 0, 106}, {7, 6, 1, 74}, {1, 2, 0, 102},  {2, 0, 0, 121},  {10, 4, 0, 99}, {3, 0, 1, 112},
        {3, 0, 0, -1},  {4, 0, 2, 63}, {0, 5, 2, 112},  {5, 7, 1, 94},   {5, 7, 0, -1},  {9, 0, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundManager::ImpactSoundId(c.weapon, c.material, c.strength), c.id)
            << c.weapon << "/" << c.material << "/" << c.strength;
}

TEST(SoundTable, NamesFilesAndRedirections)
{
    int named = 0, rows = 0;
    for (int32_t id = 0; id < kSoundCount; ++id) {
        if (FindSoundRow(id)) ++rows;
        if (SoundSectionName(id)) ++named;
    }
    EXPECT_EQ(named, 125);
    EXPECT_EQ(rows, 126);
    EXPECT_STREQ(SoundSectionName(161), "SOUND_RITUAL_TORNADO");
    // Sound 58 has a file but no section name, so having a file does not imply having a saved
    // level.
    EXPECT_EQ(SoundSectionName(58), nullptr);
    SoundRedirect r;
    ASSERT_TRUE(ReducedSetRedirect(87, r));
    EXPECT_EQ(r.played, 64);
    EXPECT_EQ(r.added, 5);
    // Sound 0 has no redirection, so only the return value counts and r is not looked at.
    EXPECT_FALSE(ReducedSetRedirect(0, r));
}
