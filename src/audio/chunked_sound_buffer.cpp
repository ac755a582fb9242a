/*
 * Streams sound through one mixer voice whose notifications set ten events: 0 to 8 for the chunk
 * ends, 9 for the stop. After Create, the owner asks IsChunkDue and answers with Feed, which turns
 * the fired event into a write position. CreateWhole fills the voice once and uses event 9 alone.
 * Both begin with Release, so an object can be used again, and a failed setup leaves it empty.
 */
#include "audio/chunked_sound_buffer.h"

#include <vector>

bool ChunkedSoundBuffer::Create(platform::SoundMixer& mixer, const platform::WaveFormat& format, uint32_t size,
                                int32_t volume)
{
    Release();
    voice_ = mixer.CreateBuffer(format, size);
    if (!voice_) return false;
    voice_->Silence();
    chunkSize_ = size / kChunks;
    // A size below nine bytes gives chunks of 0, for which NotifyOffset would wrap round to the
    // largest uint32_t.
    if (chunkSize_ == 0) {
        Release();
        return false;
    }
    std::vector<platform::SoundNotification> notes;
    for (int i = 0; i < kChunks; ++i) notes.push_back({NotifyOffset(i), &events_[size_t(i)]});
    notes.push_back({platform::kNotifyStop, &events_[9]});
    for (platform::Event& e : events_) e.Reset();
    if (!voice_->SetNotifications(notes)) {
        Release();
        return false;
    }
    voice_->SetVolume(0);
    voice_->SetCurrentPosition(0);
    voice_->SetVolume(volume);
    mixer.PlayPrimary();
    return true;
}

bool ChunkedSoundBuffer::CreateWhole(platform::SoundMixer& mixer, const platform::WaveFormat& format,
                                     const uint8_t* data, uint32_t size, int32_t volume)
{
    Release();
    voice_ = mixer.CreateBuffer(format, size);
    if (!voice_) return false;
    whole_ = true;
    chunkSize_ = size;
    voice_->Write(0, data, size);
    for (platform::Event& e : events_) e.Reset();
    if (!voice_->SetNotifications({{platform::kNotifyStop, &events_[9]}})) {
        Release();
        return false;
    }
    voice_->SetVolume(0);
    voice_->SetCurrentPosition(0);
    voice_->SetVolume(volume);
    mixer.PlayPrimary();
    return true;
}

void ChunkedSoundBuffer::Release()
{
    if (voice_) voice_->Stop();
    voice_.reset();
    // Cleared after the stop, so that a stop signal of the old voice is not taken for one of the
    // next.
    for (platform::Event& e : events_) e.Reset();
    chunkSize_ = 0;
    whole_ = false;
}

int ChunkedSoundBuffer::FiredIndex() const
{
    for (int i = 0; i < 10; ++i)
        if (events_[size_t(i)].IsSet()) return i;
    return -1;
}

bool ChunkedSoundBuffer::IsChunkDue()
{
    if (!voice_) return false;
    if (whole_) {
        if (!events_[9].IsSet()) return true;
        events_[9].Reset();
        voice_->Stop();
        return false;
    }
    return FiredIndex() >= 0;
}

bool ChunkedSoundBuffer::Feed(const uint8_t* data, uint32_t length)
{
    const int fired = FiredIndex();
    if (fired < 0) return true;
    for (platform::Event& e : events_) e.Reset();
    if (fired == 9) {
        if (voice_) voice_->Stop();
        return false;
    }
    // With 1000-byte chunks, event 3 means chunk 4 is now playing, so index 4 writes chunk 5 from
    // offset 5000. Event 7 gives -1 and offset 0, event 8 gives index 0 and offset 1000.
    const int index = fired == 7 ? -1 : fired == 8 ? 0 : fired + 1;
    return WriteChunk(index, data, length);
}

bool ChunkedSoundBuffer::WriteChunk(int index, const uint8_t* data, uint32_t length)
{
    if (!voice_) return false;
    const uint32_t offset = index < 0 ? 0 : NotifyOffset(index) + 1;
    if (!voice_->Write(offset, data, length)) {
        voice_->Stop();
        return false;
    }
    return true;
}
