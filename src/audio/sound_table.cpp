/*
 * Holds the fixed data about each sound: its files, its section in the levels file, its default
 * level, whether it counts as a blood sound, and what the reduced set plays in its place. Lookups
 * by id go through an index built from the row list at its first use. Redirects are a separate
 * step: the player asks ReducedSetRedirect first and then loads the id it gets back, because a row
 * with no reduced file has nothing to load at quality 0. Nothing here changes once the index is
 * built.
 */
#include "audio/sound_table.h"

#include "world/sound_id.h"

namespace {

// Marks a reduced-set entry that loads the first file from the 8-bit folder.
const char kSame[] = "";

// Each row gives the id, the section name, the first and second files and the reduced-set entry,
// with paths relative to the effects folder. A null second file means there is no alternative; a
// null reduced entry means the 8-bit folder has no file for this id. Ids may be left out, as 5 and
// 11 are, and the order of rows does not matter, but each id must be unique and below kSoundCount
// because it is used as an array index. Row 58 has files but no section, so its level is neither
// read nor written.
const SoundTableRow kRows[] = {
    {0, "SOUND_CF_ALERT", R"(voice\cfalert01.wav)", R"(voice\cfalert02.wav)", kSame},
    {1, "SOUND_CF_DEATH", R"(voice\cfdeath01.wav)", R"(voice\cfdeath02.wav)", nullptr},
    {2, "SOUND_CF_NO", R"(voice\cfno01.wav)", R"(voice\cfno02.wav)", kSame},
    {3, "SOUND_CF_OUCH", R"(voice\cfouch01.wav)", R"(voice\cfouch02.wav)", kSame},
    {4, "SOUND_CF_YES", R"(voice\cfsorder01.wav)", R"(voice\cfsorder02.wav)", R"(voice\cforder01.wav)"},
    {6, "SOUND_CM_DEATH", R"(voice\cmdeath01.wav)", R"(voice\cmdeath02.wav)", nullptr},
    {7, "SOUND_CM_NO", R"(voice\cmno01.wav)", R"(voice\cmno02.wav)", kSame},
    {8, "SOUND_CM_OUCH", R"(voice\cmouch01.wav)", R"(voice\cmouch02.wav)", kSame},
    {9, "SOUND_CM_YES", R"(voice\cmorder01.wav)", R"(voice\cmorder02.wav)", kSame},
    {10, "SOUND_CMF_LOVE", R"(voice\cmlovemix01.wav)", R"(voice\cmlovemix02.wav)", kSame},
    {12, "SOUND_NM_DEATH", R"(voice\nmdeath01.wav)", R"(voice\nmdeath02.wav)", nullptr},
    {13, "SOUND_NM_NO", R"(voice\nmno01.wav)", R"(voice\nmno02.wav)", kSame},
    {14, "SOUND_NM_OUCH", R"(voice\nmouch01.wav)", nullptr, kSame},
    {15, "SOUND_NM_YES", R"(voice\nmorder01.wav)", R"(voice\nmorder02.wav)", kSame},
    {17, "SOUND_NF_DEATH", R"(voice\nfdeath01.wav)", nullptr, nullptr},
    {18, "SOUND_NF_NO", R"(voice\nfno01.wav)", R"(voice\nfno02.wav)", kSame},
    {19, "SOUND_NF_OUCH", R"(voice\nfouch01.wav)", R"(voice\nfouch02.wav)", kSame},
    {20, "SOUND_NF_YES", R"(voice\nforder01.wav)", R"(voice\nforder02.wav)", kSame},
    {21, "SOUND_NMF_LOVE", R"(voice\nmlovemix01.wav)", R"(voice\nmlovemix02.wav)", kSame},
    {23, "SOUND_SF_DEATH", R"(voice\sdeath01.wav)", R"(voice\sdeath02.wav)", nullptr},
    {24, "SOUND_SF_NO", R"(voice\sno01.wav)", R"(voice\sno02.wav)", kSame},
    {25, "SOUND_SF_OUCH", R"(voice\souch01.wav)", R"(voice\souch02.wav)", kSame},
    {26, "SOUND_SF_LOVE", R"(voice\slove01.wav)", nullptr, kSame},
    {27, "SOUND_SF_YES", R"(voice\sorder01.wav)", R"(voice\sorder02.wav)", kSame},
    {29, "SOUND_ZOMBIE_DEATH", R"(voice\zdeath.wav)", R"(voice\zdeath2.wav)", nullptr},
    {30, "SOUND_ZOMBIE_NO", R"(voice\zno.wav)", nullptr, kSame},
    {31, "SOUND_ZOMBIE_OUCH", nullptr, nullptr, nullptr},
    {32, "SOUND_ZOMBIE_YES", R"(voice\zyes1.wav)", R"(voice\zyes2.wav)", kSame},
    {34, "SOUND_PTE_DEATH", R"(voice\pdeath.wav)", nullptr, nullptr},
    {35, "SOUND_PTE_NO", R"(voice\pno.wav)", nullptr, kSame},
    {36, "SOUND_PTE_OUCH", R"(voice\pouch.wav)", nullptr, kSame},
    {37, "SOUND_PTE_YES", R"(voice\pyes.wav)", nullptr, kSame},
    {39, "SOUND_RAP_DEATH", R"(voice\rdeath01.wav)", R"(voice\rdeath02.wav)", nullptr},
    {40, "SOUND_RAP_NO", R"(voice\rno01.wav)", R"(voice\rno02.wav)", kSame},
    {41, "SOUND_RAP_OUCH", R"(voice\rouch01.wav)", R"(voice\rouch02.wav)", kSame},
    {42, "SOUND_RAP_YES", R"(voice\ryes01.wav)", R"(voice\ryes02.wav)", kSame},
    {44, "SOUND_REX_DEATH", R"(voice\tdeath01.wav)", R"(voice\tdeath02.wav)", nullptr},
    {45, "SOUND_REX_NO", R"(voice\tno01.wav)", R"(voice\tno02.wav)", kSame},
    {46, "SOUND_REX_OUCH", R"(voice\touch01.wav)", R"(voice\touch02.wav)", kSame},
    {47, "SOUND_REX_YES", R"(voice\tyes01.wav)", R"(voice\tyes02.wav)", kSame},
    {48, "SOUND_BUILDING_SELECT", R"(voice\BldgSelect.WAV)", nullptr, kSame},
    {49, "SOUND_CORRAL_SELECT", R"(voice\YakSelect.WAV)", nullptr, nullptr},
    {50, "SOUND_BEEHIVE_SELECT", R"(voice\BeeSelect.WAV)", nullptr, nullptr},
    {51, "SOUND_WHEATFIELD_SELECT", R"(voice\WheatComplete.wav)", nullptr, nullptr},
    {52, "SOUND_TEMPLE_SELECT", R"(voice\TempleSelect.WAV)", nullptr, nullptr},
    {53, "SOUND_ALTARTOTEM_SELECT", R"(voice\TotemAltarSelect.WAV)", nullptr, kSame},
    {54, "SOUND_IDOL_SELECT", R"(voice\IdolSelect.WAV)", nullptr, nullptr},
    {55, "SOUND_IDOL_YES", R"(voice\IdolOrder.WAV)", nullptr, kSame},
    {56, "SOUND_RAFT_SELECT", R"(voice\RaftSelect.WAV)", nullptr, kSame},
    {57, "SOUND_RAFT_YES", R"(voice\RaftOrder.WAV)", nullptr, nullptr},
    {58, nullptr, R"(voice\raftsink.wav)", nullptr, kSame},
    {59, "SOUND_HEAVYWEAPON_SELECT", R"(voice\WeaponSelect.WAV)", nullptr, nullptr},
    {60, "SOUND_HEAVYWEAPON_YES", R"(voice\WeaponOrder.WAV)", nullptr, kSame},
    {61, "SOUND_GOLEM_SELECT", R"(voice\GolemSelect.wav)", nullptr, nullptr},
    {62, "SOUND_GOLEM_YES", R"(voice\GolemOrder.wav)", nullptr, kSame},
    {63, "SOUND_BEESWING", R"(SFX\BeeSwing.wav)", nullptr, kSame},
    {64, "SOUND_BIGFLESHYBOOM", nullptr, nullptr, nullptr},
    {65, "SOUND_BUCKETSHATTER", R"(SFX\bucketshatter.wav)", nullptr, kSame},
    {66, "SOUND_BURNINGMAN", R"(SFX\burningman.wav)", nullptr, kSame},
    {67, "SOUND_BURNINGWOOD", R"(SFX\burningwood.wav)", nullptr, kSame},
    {68, "SOUND_CATFIRE", R"(SFX\catfire.wav)", nullptr, kSame},
    {69, "SOUND_DAMAGE_CHOPFLESH", R"(SFX\ChopFlesh01.WAV)", R"(SFX\ChopFlesh02.WAV)", kSame},
    {70, "SOUND_DAMAGE_CHOPWOOD", R"(SFX\ChopWood01.WAV)", R"(SFX\ChopWood02.WAV)", kSame},
    {72, "SOUND_DAMAGE_CHOPSTONE", R"(SFX\ChopDirt01.WAV)", R"(SFX\ChopStone01.WAV)", kSame},
    {74, "SOUND_DAMAGE_HARDFLESH", R"(SFX\AttackFlesh1.WAV)", R"(SFX\AttackFlesh2.WAV)", nullptr},
    {76, "SOUND_DAMAGE_HARDWOOD", R"(SFX\AttackWood1.WAV)", R"(SFX\AttackWood2.WAV)", nullptr},
    {79, "SOUND_DAMAGE_BITE", R"(SFX\damage25.wav)", R"(SFX\damage26.wav)", kSame},
    {83, "SOUND_EGGHATCH", R"(SFX\egghatch.wav)", nullptr, kSame},
    {84, "SOUND_EXPLOSION", R"(SFX\explosion.wav)", nullptr, kSame},
    {85, "SOUND_EXTINGUISH", R"(SFX\extinguish.wav)", nullptr, kSame},
    {86, "SOUND_FLAP", R"(SFX\flap1.wav)", R"(SFX\flap2.wav)", kSame},
    {87, "SOUND_FLESHYBOOM", R"(SFX\fleshyboom.wav)", R"(SFX\bigfleshyboom.wav)", nullptr},
    {88, "SOUND_JAVELINWHOOSH", R"(SFX\javelinwhoosh1.wav)", R"(SFX\javelinwhoosh2.wav)", kSame},
    {89, "SOUND_LARGEGLOP", R"(SFX\largeglop1.wav)", R"(SFX\largeglop2.wav)", kSame},
    {90, "SOUND_LARGESPLASH", R"(SFX\largesplash1.wav)", R"(SFX\largesplash2.wav)", kSame},
    {91, "SOUND_LARGETHUMP", R"(SFX\largethump.wav)", nullptr, kSame},
    {93, "SOUND_MAGICRISING", R"(magic\magicrising.wav)", nullptr, kSame},
    {94, "SOUND_MANADAMAGE", R"(SFX\manadamage.wav)", nullptr, kSame},
    {95, "SOUND_MEDIUMGLOP", R"(SFX\mediumglop1.wav)", R"(SFX\mediumglop2.wav)", nullptr},
    {96, "SOUND_MEDIUMSPLASH", R"(SFX\mediumsplash1.wav)", R"(SFX\mediumsplash2.wav)", nullptr},
    {97, "SOUND_MEDIUMTHUMP", R"(SFX\mediumthump.wav)", nullptr, nullptr},
    {99, "SOUND_METEORIMPACT", R"(SFX\meteorimpact.wav)", nullptr, nullptr},
    {101, "SOUND_PLUCKYEW", R"(SFX\pluckyew.wav)", nullptr, kSame},
    {102, "SOUND_POISONSWING", R"(SFX\poisonswing.wav)", nullptr, kSame},
    {104, "SOUND_REXEATING", R"(SFX\rexeating.wav)", nullptr, kSame},
    {105, "SOUND_SMALLGLOP", R"(SFX\smallglop.wav)", nullptr, nullptr},
    {106, "SOUND_SMALLSPLASH", R"(SFX\smallsplash1.wav)", R"(SFX\smallsplash2.wav)", nullptr},
    {107, "SOUND_SMALLTHUMP", R"(SFX\smallthump.wav)", nullptr, nullptr},
    {108, "SOUND_SQUEAKYWHEEL", R"(SFX\squeakywheel.wav)", nullptr, kSame},
    {109, "SOUND_STONECOLLAPSE", R"(SFX\stonecollapse.wav)", nullptr, kSame},
    {110, "SOUND_TARBUBBLE", R"(SFX\tarsplat1.wav)", R"(SFX\tarsplat2.wav)", kSame},
    {111, "SOUND_TARSUCK", R"(SFX\tarsuck.wav)", nullptr, kSame},
    {112, "SOUND_TORCHSWING", R"(SFX\torchswing.wav)", nullptr, kSame},
    {113, "SOUND_TRANSFORMATION", R"(magic\transformation.wav)", nullptr, kSame},
    {114, "SOUND_TREEFALL", R"(SFX\treefall.wav)", nullptr, kSame},
    {117, "SOUND_WAVE", R"(SFX\wave.wav)", nullptr, kSame},
    {118, "SOUND_WHUFWHUF", R"(SFX\whufwhuf.wav)", nullptr, kSame},
    {119, "SOUND_WOODCOLLAPSE", R"(SFX\woodcollapse.wav)", nullptr, nullptr},
    {120, "SOUND_YAKDEATH", R"(voice\YakDeath.wav)", nullptr, nullptr},
    {121, "SOUND_ZAP", R"(SFX\zap.wav)", nullptr, kSame},
    {136, "SOUND_TAB_CHANGE", R"(SFX\menu03.WAV)", nullptr, kSame},
    {137, "SOUND_PUT_SIGNPOST", R"(SFX\PlaceBldg.WAV)", nullptr, kSame},
    {138, "SOUND_BUILD_FINISH", R"(SFX\BldgComplete.WAV)", nullptr, kSame},
    {139, "SOUND_MAGIC_BUILD_FINISH", nullptr, nullptr, nullptr},
    {140, "SOUND_SPELL_ACTIVE", R"(magic\SpellResearch.WAV)", nullptr, kSame},
    {141, "SOUND_SPELL_DISENCHANT", R"(magic\Transformation2.wav)", nullptr, nullptr},
    {142, "SOUND_BUTTON_PRESS1", nullptr, nullptr, nullptr},
    {143, "SOUND_BUTTON_PRESS2", nullptr, nullptr, nullptr},
    {144, "SOUND_RITUAL_STONESKIN", R"(magic\StoneSkin.WAV)", nullptr, nullptr},
    {145, "SOUND_RITUAL_HEAL_LAND", R"(magic\HealLand.WAV)", nullptr, kSame},
    {146, "SOUND_RITUAL_PETRIFY", R"(magic\Petrify.WAV)", nullptr, kSame},
    {147, "SOUND_RITUAL_LAND_BRIDGE", nullptr, nullptr, nullptr},
    {148, "SOUND_RITUAL_EARTHQUAKE", R"(magic\Quake1.WAV)", R"(magic\Quake2.WAV)", kSame},
    {149, "SOUND_RITUAL_VOLCANO", R"(magic\Lava1.WAV)", R"(magic\Lava2.WAV)", nullptr},
    {150, "SOUND_RITUAL_ENRAGE", nullptr, nullptr, nullptr},
    {151, "SOUND_RITUAL_IMMOLATE", nullptr, nullptr, nullptr},
    {152, "SOUND_RITUAL_INFERNO", R"(magic\Inferno.WAV)", nullptr, kSame},
    {153, "SOUND_RITUAL_TARPIT", nullptr, nullptr, nullptr},
    {154, "SOUND_RITUAL_RAISE_DEAD", R"(magic\RaiseDead1.WAV)", R"(magic\RaiseDead2.WAV)", nullptr},
    {155, "SOUND_RITUAL_PLAGUE", R"(magic\Plague.WAV)", nullptr, kSame},
    {156, "SOUND_RITUAL_EAGLE_SIGHT", nullptr, nullptr, nullptr},
    {157, "SOUND_RITUAL_WATER_WALKING", nullptr, nullptr, nullptr},
    {158, "SOUND_RITUAL_LIGHTNING_BOLT", R"(magic\LightningBolt.WAV)", nullptr, kSame},
    {159, "SOUND_RITUAL_METEOR", R"(magic\meteorfall.wav)", nullptr, kSame},
    {160, "SOUND_RITUAL_GEYSER", R"(magic\Geyser.WAV)", nullptr, kSame},
    {161, "SOUND_RITUAL_TORNADO", R"(magic\Tornado.WAV)", nullptr, kSame},
};

// The rows by id, with "same" resolved to the first file.
const SoundTableRow* const* Index()
{
    // Copies of the rows, placed at their own id. They are needed because kRows is constant and
    // the reduced entry has to be filled in. Static storage keeps them alive to the end of the
    // program, so the pointers handed out stay valid.
    static SoundTableRow rows[kSoundCount];
    // Starts as all null, and an id without a row in kRows stays null. That is how a gap such as 5
    // is told apart from a row that exists but has no files, such as 31.
    static const SoundTableRow* byId[kSoundCount] = {};
    // The initialiser of a local static runs once, even when several threads make the first call
    // together, and the others wait until it is done. The loop therefore needs no lock, and later
    // calls only return the finished index.
    static const bool built = [] {
        for (const SoundTableRow& row : kRows) {
            rows[row.id] = row;
            // Compares addresses, not text, so a row must name kSame itself; an empty literal
            // written in its place need not match. Row 0 then gets voice\cfalert01.wav as its
            // reduced file, which GetSoundFileName looks for under Effects8. A null entry is no
            // match and stays null.
            if (row.reduced == kSame) rows[row.id].reduced = row.first;
            // Points at the copy and not at the row in kRows, so that callers see the resolved
            // reduced file and never the marker.
            byId[row.id] = &rows[row.id];
        }
        return true;
    }();
    (void)built;
    return byId;
}

// The answer for an id that has no redirect; ReducedSetRedirect puts it into the result before it
// searches.
const SoundRedirect kNone{ToUnderlying(SoundId::None), 0};

// One substitution of the reduced set: the id asked for, the id played in its place, and an amount
// that PlaySound adds to the volume argument, which counts as attenuation. A positive amount thus
// makes the substitute quieter.
struct RedirectRow {
    SoundId asked, played;
    int16_t added;
};

// Lets several related sounds share one reduced file. MediumGlop and SmallGlop both play
// LargeGlop, with 10 and 5 added to the attenuation: a MediumGlop asked for with volume 3 becomes
// a LargeGlop with 13. The substitution is made once and not followed further, so a played id must
// not also be listed as an asked one; a chain would stop after its first step. The substitute also
// uses its own banks and its own level, since PlaySound replaces the id before it touches either.
const RedirectRow kRedirects[] = {
    {SoundId::CfDeath, SoundId::CfOuch, 0},
    {SoundId::CmDeath, SoundId::CmOuch, 0},
    {SoundId::NmDeath, SoundId::NmOuch, 0},
    {SoundId::NfDeath, SoundId::NfOuch, 0},
    {SoundId::SfDeath, SoundId::SfOuch, 0},
    {SoundId::ZombieDeath, SoundId::ZombieOuch, 0},
    {SoundId::PteDeath, SoundId::PteOuch, 0},
    {SoundId::RapDeath, SoundId::RapOuch, 0},
    {SoundId::RexDeath, SoundId::RexOuch, 0},
    {SoundId::CorralSelect, SoundId::BuildingSelect, 0},
    {SoundId::BeehiveSelect, SoundId::BeeSwing, 0},
    {SoundId::WheatfieldSelect, SoundId::BuildingSelect, 0},
    {SoundId::TempleSelect, SoundId::AltarTotemSelect, 0},
    {SoundId::IdolSelect, SoundId::IdolYes, 0},
    {SoundId::RaftYes, SoundId::RaftSelect, 0},
    {SoundId::GolemSelect, SoundId::GolemYes, 0},
    {SoundId::DamageHardFlesh, SoundId::DamageChopFlesh, 0},
    {SoundId::DamageHardWood, SoundId::DamageChopWood, 0},
    {SoundId::FleshyBoom, SoundId::BigFleshyBoom, 5},
    {SoundId::MediumGlop, SoundId::LargeGlop, 10},
    {SoundId::MediumSplash, SoundId::LargeSplash, 10},
    {SoundId::MediumThump, SoundId::LargeThump, 10},
    {SoundId::MeteorImpact, SoundId::Explosion, 0},
    {SoundId::SmallGlop, SoundId::LargeGlop, 5},
    {SoundId::SmallSplash, SoundId::LargeSplash, 5},
    {SoundId::SmallThump, SoundId::LargeThump, 5},
    {SoundId::WoodCollapse, SoundId::StoneCollapse, 0},
    {SoundId::YakDeath, SoundId::StoneCollapse, 0},
    {SoundId::SpellDisenchant, SoundId::Transformation, 0},
    {SoundId::ButtonPress1, SoundId::LargeThump, 10},
    {SoundId::ButtonPress2, SoundId::LargeThump, 10},
    {SoundId::RitualStoneskin, SoundId::Transformation, 0},
    {SoundId::RitualVolcano, SoundId::RitualEarthquake, 0},
    {SoundId::RitualRaiseDead, SoundId::RitualPlague, 0},
};

}  // namespace

// Gives null both for an id out of range and for an id inside the range that has no row, so a
// caller has to test the result before reading it. The range check must come first, because the
// index is a plain array. The row belongs to the static index and is not to be freed.
const SoundTableRow* FindSoundRow(int32_t id)
{
    if (id < 0 || id >= kSoundCount) return nullptr;
    return Index()[id];
}

// Null has two causes: no row, as for id 5, or a row without a section, as for id 58. The levels
// code skips the id in both cases, so these sounds never get an entry in the file and keep their
// default level.
const char* SoundSectionName(int32_t id)
{
    const SoundTableRow* row = FindSoundRow(id);
    return row ? row->section : nullptr;
}

// Used by GetSoundLevel while the stored level is 0, and so also written to the levels file for a
// sound that was never adjusted. An id not listed gets 0. A changed default does not reach a file
// that already holds a non-zero level for that sound, because the stored value is taken first.
int32_t DefaultSoundLevel(int32_t id)
{
    switch (id) {
    case ToUnderlying(SoundId::Flap): case ToUnderlying(SoundId::LargeGlop):
    case ToUnderlying(SoundId::LargeSplash): case ToUnderlying(SoundId::MediumGlop):
    case ToUnderlying(SoundId::MediumSplash): case ToUnderlying(SoundId::SmallGlop):
    case ToUnderlying(SoundId::SmallSplash): case ToUnderlying(SoundId::TarBubble):
    case ToUnderlying(SoundId::Wave): case ToUnderlying(SoundId::RitualTornado): return 15;
    case ToUnderlying(SoundId::MediumThump): return 5;
    case ToUnderlying(SoundId::TabChange): return 10;
    default: return 0;
    }
}

// Tells only whether the id belongs to the group; SoundManager::IsBloodSound combines this with
// the environment's switch. The group is the death and pain sounds of the Cf, Cm, Nm and Nf voices
// together with FleshyBoom. Other deaths, such as SfDeath or RexDeath, are not in it and still
// play with blood switched off.
bool IsBloodSoundId(int32_t id)
{
    switch (id) {
    case ToUnderlying(SoundId::CfDeath): case ToUnderlying(SoundId::CfOuch):
    case ToUnderlying(SoundId::CmDeath): case ToUnderlying(SoundId::CmOuch):
    case ToUnderlying(SoundId::NmDeath): case ToUnderlying(SoundId::NmOuch):
    case ToUnderlying(SoundId::NfDeath): case ToUnderlying(SoundId::NfOuch):
    case ToUnderlying(SoundId::FleshyBoom): return true;
    default: return false;
    }
}

// Tells PlaySound what to play at quality 0. True means that the result holds the substitute and
// its added attenuation. On false the result holds None, which is not an id to play, so the caller
// must keep the one it asked for; PlaySound does so by reading the result only on true.
bool ReducedSetRedirect(int32_t id, SoundRedirect& out)
{
    out = kNone;
    for (const RedirectRow& r : kRedirects) {
        // The first match ends the search, so a second row for the same asked id would have no
        // effect. The list is short and searched once per play at quality 0, so it has no index.
        if (r.asked == id) {
            out = {ToUnderlying(r.played), r.added};
            return true;
        }
    }
    return false;
}
