// What the simulation asks of the sound. The base class is silent; the shell
// installs the sound manager's own, tests install recording fakes.
#pragma once

#include <cstdint>

class SoundLink {
public:
    virtual ~SoundLink() = default;

    virtual void PauseAllSounds() {}
    virtual void ResumeAllSounds() {}
    // Plays sound `id` once, unplaced.
    virtual void PlaySound(int32_t id) { (void)id; }
};

SoundLink& GetSoundLink();
// Sets the link; null returns to the default one.
void SetSoundLink(SoundLink* link);
