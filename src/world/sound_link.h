// What the simulation asks of the sound. The base class is silent; the shell
// installs the sound manager's own, tests install recording fakes.
#pragma once

#include <cstdint>

class BaseObject;

class SoundLink {
public:
    virtual ~SoundLink() = default;

    virtual void PauseAllSounds() {}
    virtual void ResumeAllSounds() {}
    // Plays sound `id` once, unplaced.
    virtual void PlaySound(int32_t id) { (void)id; }
    // Plays sound `id` as the voice of `object` (a pitch of its own; a
    // random one without an object).
    virtual void PlayVoice(int32_t id, const BaseObject* object) { (void)id, (void)object; }
    // Starts sound `id` looping; its handle, or -1 when none started.
    virtual int32_t PlayLoopedSound(int32_t id) { (void)id; return -1; }
    // Stops the looped sound of `handle`.
    virtual void StopSound(int32_t handle) { (void)handle; }
    // The sound of `attacker` striking `target`, or the hex (column, row)
    // without a target; strength 0 none, 1 light, 2 heavy.
    virtual void PlayImpactSound(BaseObject* attacker, BaseObject* target, int32_t column, int32_t row,
                                 int32_t strength)
    {
        (void)attacker, (void)target, (void)column, (void)row, (void)strength;
    }
};

SoundLink& GetSoundLink();
// Sets the link; null returns to the default one.
void SetSoundLink(SoundLink* link);
