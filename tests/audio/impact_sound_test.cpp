#include "audio_fixture.h"

#include "map/ground_type.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "world/sound_id.h"

namespace {

// An object of a given type with the values the impact choice reads.
class Striker : public BaseObject {
public:
    explicit Striker(int type, uint8_t item = 0, int8_t lastOwner = 0)
        : item_(item), lastOwner_(lastOwner)
    {
        Type = uint8_t(type);
    }
    uint8_t GetItem() override { return item_; }
    int8_t GetLastOwner() override { return lastOwner_; }
    uint8_t GetDeliveredWood() override { return wood; }
    uint8_t GetDeliveredStone() override { return stone; }
    bool IsPetrified() override { return petrified; }
    uint8_t wood = 0, stone = 0;
    bool petrified = false;

private:
    uint8_t item_;
    int8_t lastOwner_;
};

class ImpactTest : public AudioTest {
protected:
    void SetUp() override
    {
        SetObjectTypeTable(&types);
        for (const char* file : {"SFX/ChopFlesh01.WAV", "SFX/ChopWood01.WAV", "SFX/ChopDirt01.WAV",
                                 "SFX/AttackFlesh1.WAV", "SFX/AttackWood1.WAV", "SFX/smallsplash1.wav"})
            Effect(file, 20000);
    }
    void TearDown() override { SetObjectTypeTable(nullptr); }

    // The first type of `category` in the table.
    int TypeOf(uint8_t category)
    {
        for (int t = 0; t < kObjectTypeCount; ++t)
            if (types.Type(t).Category == category) return t;
        return -1;
    }
    // The sound id playing now, or -1; stops it so the next check starts clear.
    int32_t Heard()
    {
        for (int32_t id = 0; id < SoundManager::kCount; ++id) {
            for (int32_t bank = 0; bank < 2; ++bank) {
                if (Manager().IsSoundPlaying(id + 1000 * bank)) {
                    Manager().StopSound(id + 1000 * bank, false);
                    return id;
                }
            }
        }
        return -1;
    }

    ObjectTypeTable types;
};

}  // namespace

TEST_F(ImpactTest, TargetsAndHexesGiveTheMaterial)
{
    SoundManager& sound = Manager();
    const int neanderthal = TypeOf(1);
    ASSERT_GE(neanderthal, 0);
    Striker club(neanderthal, 8), target(neanderthal);
    EXPECT_TRUE(sound.PlayImpactSound(&club, &target, 0, 0, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageHardFlesh));
    EXPECT_FALSE(sound.PlayImpactSound(&club, &target, 0, 0, 0));  // no damage, no sound
    EXPECT_TRUE(sound.PlayImpactSound(nullptr, &target, 0, 0, 1));  // no attacker: nothing, true

    Striker shark(20);
    EXPECT_TRUE(sound.PlayImpactSound(&club, &shark, 0, 0, 0));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::SmallSplash));
    EXPECT_TRUE(sound.PlayImpactSound(&club, &shark, 0, 0, 2));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageHardFlesh));  // judged as flesh

    // A sword on a building with 3 wood and 1 stone delivered: wood when the
    // draw from 0..4 is below 3.
    const int building = TypeOf(12);
    ASSERT_GE(building, 0);
    Striker sword(neanderthal, 11), site(building);
    site.wood = 3;
    site.stone = 1;
    env.nextRandom = 2;
    EXPECT_TRUE(sound.PlayImpactSound(&sword, &site, 0, 0, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageChopWood));
    env.nextRandom = 3;
    EXPECT_TRUE(sound.PlayImpactSound(&sword, &site, 0, 0, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageChopStone));

    // A fetish holder without a last owner plays nothing.
    Striker fetish(neanderthal, 12, -1);
    EXPECT_FALSE(sound.PlayImpactSound(&fetish, &target, 0, 0, 1));

    // Without a target the hex decides: a tornado on stone ground is heavy on wood.
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    map.GetCell(5, 5)->SetGround(ToUnderlying(GroundType::Stone));
    Striker tornado(21);
    EXPECT_TRUE(sound.PlayImpactSound(&tornado, nullptr, 5, 5, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageHardWood));
    Striker bow(neanderthal, 5);
    EXPECT_TRUE(sound.PlayImpactSound(&bow, nullptr, 5, 5, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageChopStone));  // stone
    EXPECT_TRUE(sound.PlayImpactSound(&bow, nullptr, 6, 5, 1));
    EXPECT_EQ(Heard(), ToUnderlying(SoundId::DamageChopStone));  // ground
    EXPECT_FALSE(sound.PlayImpactSound(&bow, nullptr, 500, 5, 1));  // off the map
}

TEST_F(ImpactTest, AnythingTurnedToStoneSoundsAsStone)
{
    SoundManager& sound = Manager();
    const int neanderthal = TypeOf(1);
    ASSERT_GE(neanderthal, 0);
    Striker sword(neanderthal, 11), idol(81), statue(neanderthal);
    EXPECT_TRUE(sound.PlayImpactSound(&sword, &idol, 0, 0, 1));
    const int32_t onStone = Heard();
    ASSERT_NE(onStone, -1);
    statue.petrified = true;
    EXPECT_TRUE(sound.PlayImpactSound(&sword, &statue, 0, 0, 1));
    EXPECT_EQ(Heard(), onStone);
    statue.petrified = false;
    EXPECT_TRUE(sound.PlayImpactSound(&sword, &statue, 0, 0, 1));
    EXPECT_NE(Heard(), onStone) << "flesh again";
}
