// The playing side of the sound manager: one-shot plays on alternating
// banks, unit voices, looped sounds by handle, the master attenuation with
// its effects switch, and the per-sound levels with their file.
#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "audio/sound_table.h"
#include "objects/base_object.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool SoundOff()
{
    return GetSoundEnvironment().GetSoundMode() >= 2;
}

}  // namespace

// The pitch is an offset in Hz from the file's own rate: at 22050 Hz, -1280 plays at 20770, while
// -30000 is left out because it would pass below 0.
void SoundManager::ApplyPitch(SoundBuffer& record, int32_t pitchHz)
{
    platform::SoundBufferVoice* voice = record.Voice();
    if (!voice) return;
    // Returns to the file's own rate before it is read back; otherwise the pitches of successive
    // plays would add up.
    voice->SetFrequency(0);
    if (pitchHz == 0) return;
    pitchHz = std::clamp(pitchHz, -1000000, 1000000);
    const int32_t f = int32_t(voice->GetFrequency());
    // A pitch that would bring the rate to 0 or below is not applied; a rate
    // the mixer refuses leaves the file's own.
    if (pitchHz > 0 || std::abs(pitchHz) < f) voice->SetFrequency(uint32_t(f + pitchHz));
}

// True does not prove that anything sounded: sound off, a suppressed blood sound, no mixer and a
// failed load all give true. False means effects off, an id out of range or both banks busy.
bool SoundManager::PlaySound(int32_t id, int32_t pitch, int32_t volume)
{
    if (SoundOff()) return true;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    // Pitches beyond any playable rate are cut before they are scaled.
    if (pitch != 0) pitch = std::clamp(pitch, -100000, 100000) * 4;
    if (effectsOff_ || id < 0 || id >= kCount) return false;
    if (IsBloodSound(id)) return true;
    if (!mixer_) return true;
    if (!mixer_->IsPrimaryPlaying()) mixer_->PlayPrimary();
    if (GetSoundEnvironment().QualityLevel() == 0) {
        SoundRedirect redirect;
        if (ReducedSetRedirect(id, redirect)) {
            id = redirect.played;
            volume += redirect.added;
        }
    } else if (id == 142 || id == 143) {
        // Ids 142 and 143 have no files in the sound table, so the full set plays 107 for them.
        id = 107;
    }
    if (!LoadSoundLocked(id)) return true;
    const int32_t last = lastBank_[size_t(id)];
    int32_t chosen = -1;
    // The bank not used last is tried first, so quick repeats overlap instead of being refused.
    // With last at 0 the order is 1, then 0.
    for (int32_t bank : {(last + 1) % 2, last}) {
        SoundBuffer& record = banks_[size_t(bank)][size_t(id)];
        if (!record.IsPlaying() && !record.IsLooping()) {
            chosen = bank;
            break;
        }
    }
    if (chosen < 0) return false;
    SoundBuffer& record = banks_[size_t(chosen)][size_t(id)];
    ApplyPitch(record, pitch);
    record.SetVolume(masterAttenuation_ + volume);
    lastBank_[size_t(id)] = uint8_t(chosen);
    return record.Play(false);
}

// Gives a unit the same pitch each time, taken from its id modulo 16 and shifted by a bias for the
// range of sound ids. Object 21 with sound 6: 21 mod 16 is 5, less 10 is -5, times 64 is -320,
// which PlaySound scales to -1280 Hz.
bool SoundManager::PlayVoice(int32_t id, const BaseObject* object)
{
    const int32_t voice = object ? object->Id : GetSoundEnvironment().LocalRandom(0, 15);
    int32_t bias = -7;
    if ((id >= 0 && id <= 4) || (id >= 16 && id <= 20)) bias = -4;
    else if ((id >= 5 && id <= 9) || (id >= 11 && id <= 15)) bias = -10;
    // The second modulo keeps a negative id in 0..15; -1 becomes 15.
    const int32_t pitch = (((voice % 16) + 16) % 16 + bias) * 64;
    return PlaySound(id, pitch, 0);
}

// With sound off the result is 1, not -1, so the caller does not see a failed start. Bank 0 is
// preferred, and a loop already running there moves the new one to bank 1.
int32_t SoundManager::PlayLoopedSound(int32_t id, int32_t pitch, int32_t volume)
{
    if (SoundOff()) return 1;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    if (effectsOff_ || id < 0 || id >= kCount || !mixer_ || !LoadSoundLocked(id)) return -1;
    int32_t chosen = -1;
    for (int32_t bank : {0, 1}) {
        const SoundBuffer& record = banks_[size_t(bank)][size_t(id)];
        if (!record.IsPlaying() && !record.IsLooping()) {
            chosen = bank;
            break;
        }
    }
    if (chosen < 0) return -1;
    SoundBuffer& record = banks_[size_t(chosen)][size_t(id)];
    if (!record.Usable()) return -1;
    ApplyPitch(record, pitch);
    if (paused_) {
        // Starts looping at ResumeAll.
        record.wasLooping = true;
        record.paused = true;
        record.Stop(true);
    } else {
        record.SetVolume(masterAttenuation_ + volume);
        record.Play(true);
    }
    return id + 1000 * chosen;
}

// Undoes the handle id + 1000 x bank: 63 is id 63 in bank 0, 1063 is id 63 in bank 1, and 500 fits
// neither and gives null. This needs kCount to stay at or below 1000.
SoundBuffer* SoundManager::FindRecord(int32_t handle)
{
    if (handle < 0) return nullptr;
    for (int32_t bank = 0; bank < 2; ++bank) {
        const int32_t id = handle - 1000 * bank;
        if (id < 0) return nullptr;
        if (id >= kCount) continue;
        return &banks_[size_t(bank)][size_t(id)];
    }
    return nullptr;
}

bool SoundManager::StopSound(int32_t handle, bool keepPosition)
{
    if (SoundOff()) return true;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    SoundBuffer* record = FindRecord(handle);
    if (!record) return false;
    const bool stopped = record->Stop(keepPosition);
    // Clearing both marks keeps ResumeAll from restarting a sound that was stopped during a pause.
    record->wasLooping = false;
    record->paused = false;
    return stopped;
}

bool SoundManager::IsSoundPlaying(int32_t handle)
{
    if (SoundOff()) return true;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    // -3 asks about the primary buffer and must be tested before FindRecord, which rejects
    // negative handles.
    if (handle == -3) return mixer_ && mixer_->IsPrimaryPlaying();
    SoundBuffer* record = FindRecord(handle);
    return record && (record->IsPlaying() || record->IsLooping());
}

void SoundManager::SetMasterAttenuation(int32_t value)
{
    if (SoundOff()) return;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    // Only the low 16 bits count, so -1 becomes 65535 and is cut to 100.
    masterAttenuation_ = std::min<int32_t>(uint16_t(value), 100);
    // 99 and above switch the effects off and free the records; a lower value loads them again.
    // This comes before the volume loop so that freshly loaded records get the new attenuation
    // too.
    SetEffectsEnabled(masterAttenuation_ < 99);
    for (auto& bank : banks_)
        for (SoundBuffer& record : bank)
            if (record.loaded) record.SetVolume(masterAttenuation_);
}

void SoundManager::SetEffectsEnabled(bool enable)
{
    if (SoundOff()) return;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    // Without this check, enabling effects that are already on would release and reload every
    // sound, cutting off those being played.
    if (enable == !effectsOff_) return;
    if (!enable) {
        effectsOff_ = true;
        ReleaseAllLocked();
    } else {
        effectsOff_ = false;
        LoadAllSounds();
    }
}

int32_t SoundManager::GetMasterAttenuation() const
{
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    return masterAttenuation_;
}

bool SoundManager::EffectsOff() const
{
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    return effectsOff_;
}

int32_t SoundManager::GetSoundLevel(int32_t id) const
{
    if (id < 0 || id >= kCount) return 0;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    const int32_t level = banks_[0][size_t(id)].level;
    // A stored 0 means that the id has no level of its own, so the table's default applies.
    return level != 0 ? level : DefaultSoundLevel(id);
}

void SoundManager::SetSoundLevel(int32_t id, int32_t level)
{
    if (id < 0 || id >= kCount) return;
    std::lock_guard<std::recursive_mutex> lock(effectLock_);
    // The range fits the signed byte of the record; both banks get the same level because plays
    // alternate between them.
    level = std::clamp(level, 0, 127);
    banks_[0][size_t(id)].level = int8_t(level);
    banks_[1][size_t(id)].level = int8_t(level);
}

namespace {

std::filesystem::path LevelFile()
{
    SoundEnvironment& env = GetSoundEnvironment();
    const std::string file = env.ProgramFolder() + "SoundLevel.ini";
    // A file that does not exist yet does not resolve; the path as built is then used, so that a
    // save has a target.
    return env.Resolve(file).value_or(std::filesystem::path(file));
}

// Reads and then writes the entry of one id in the loaded file.
void LevelEntry(SoundManager& manager, platform::IniFile& ini, int32_t id, bool write, bool read)
{
    const char* section = SoundSectionName(id);
    if (id < 0 || id >= SoundManager::kCount || !section) return;
    if (read) {
        const std::string value = ini.Find(section, "Sound Level").value_or("0");
        if (!value.empty()) {
            // Decimal as atoi reads it; the low 8 bits as a signed byte.
            const long long parsed = std::strtoll(value.c_str(), nullptr, 10);
            // SetSoundLevel then clamps: 300 keeps 44, while 200 turns into -56 and ends as 0, the
            // default. A missing entry also gives 0, but an empty value leaves the level alone.
            manager.SetSoundLevel(id, int8_t(uint8_t(uint64_t(parsed) & 0xFF)));
        }
    }
    if (write) {
        ini.Set(section, "DEFINE(static)", std::to_string(id));
        // The effective level is written, so an id without its own level gets its default put into
        // the file.
        ini.Set(section, "Sound Level", std::to_string(manager.GetSoundLevel(id)));
    }
}

}  // namespace

void SoundManager::ReadWriteSoundLevel(int32_t id, bool write, bool read)
{
    if (id < 0 || id >= kCount || !SoundSectionName(id) || GetSoundEnvironment().ProgramFolder().empty()) return;
    const std::filesystem::path path = LevelFile();
    platform::IniFile ini;
    ini.Load(path);
    LevelEntry(*this, ini, id, write, read);
    if (write) ini.Save(path);
}

void SoundManager::ReadWriteSoundLevels(bool write, bool read)
{
    // One read and one write of the file for all ids.
    if (GetSoundEnvironment().ProgramFolder().empty()) return;
    const std::filesystem::path path = LevelFile();
    platform::IniFile ini;
    ini.Load(path);
    // Levels as the file already holds them are not written again: the
    // write at shutdown costs a synchronised file replacement otherwise.
    const std::string before = write ? ini.Serialize() : std::string();
    for (int32_t id = 0; id < kCount; ++id) LevelEntry(*this, ini, id, write, read);
    if (write && ini.Serialize() != before) ini.Save(path);
}
