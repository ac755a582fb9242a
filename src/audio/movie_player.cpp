/*
 * Plays movies against a balance of owed time: each PlayFrame call adds the elapsed milliseconds
 * and pays one frame duration for a frame that is due. MoviePlayer reads and decodes frames as
 * they fall due and refills a looping sound buffer from the same file. CaptionedMoviePlayer
 * instead decodes its frames in Open, loops them, and lets a narration that plays once decide the
 * end. Both share OpenVideo for the picture side and CreateAudioBuffer for the sound, and
 * PlayFrame answers false until a video stream and a decoder are in place.
 */
#include "audio/movie_player.h"

#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "core/log.h"
#include "core/text_id.h"
#include "core/text_table.h"

#include <algorithm>
#include <mutex>

namespace {

// The players' sound plays 5 dB down.
constexpr int32_t kMovieVolume = -500;
// A late call decodes at most this many due frames.
constexpr uint32_t kMaxCatchUp = 10;
// The captioned movie's frame duration: 5 frames per second.
constexpr uint32_t kCaptionedFrameMs = 200;
// The most the captioned movie's decoded frames may take.
constexpr size_t kCaptionedBudget = size_t(256) << 20;

MoviePlayer::DecoderFactory& Factory()
{
    // A function-local static is built on first use, so a factory can be set even while other
    // static objects are still being constructed.
    static MoviePlayer::DecoderFactory factory;
    return factory;
}

std::unique_ptr<platform::VideoDecoder> MakeDecoder(uint32_t handler, const platform::BitmapFormat& format,
                                                    std::string& error)
{
    if (Factory()) return Factory()(handler, format, error);
    return platform::CreateVideoDecoder(handler, format, error);
}

platform::SoundMixer* Mixer()
{
    SoundManager* sound = SoundManager::Get();
    return sound ? sound->Mixer() : nullptr;
}

// Slow processors show the frame unstretched in the middle of a black screen.
bool SlowProcessor()
{
    const uint32_t mhz = GetSoundEnvironment().ProcessorMhz();
    return mhz != 0 && mhz <= 166;
}

// The display lock, when there is one.
std::unique_lock<std::recursive_mutex> LockDisplay(MovieScreen& screen)
{
    std::recursive_mutex* lock = screen.DisplayLock();
    // A default-constructed unique_lock owns no mutex and its destructor does nothing, so callers
    // hold the result the same way with or without a display lock.
    return lock ? std::unique_lock<std::recursive_mutex>(*lock) : std::unique_lock<std::recursive_mutex>();
}

}  // namespace

void MoviePlayer::SetDecoderFactory(DecoderFactory factory)
{
    Factory() = std::move(factory);
}

MoviePlayer::MoviePlayer() : MoviePlayer(CreateDisplayMovieScreen()) {}

MoviePlayer::MoviePlayer(std::unique_ptr<MovieScreen> screen) : screen_(std::move(screen)) {}

MoviePlayer::~MoviePlayer()
{
    MoviePlayer::Close();
}

void MoviePlayer::Close()
{
    // Also runs on a player that was never opened. The frame position and the owed time are left
    // as they are; both Open methods set them again once the video is open.
    decoder_.reset();
    compressed_.clear();
    file_.Close();
    audioStream_ = videoStream_ = -1;
    audioInfo_ = videoInfo_ = {};
    audioReadPosition_ = 0;
    audioTransfer_.clear();
    ReleaseAudioBuffer();
}

bool MoviePlayer::OpenVideo(const std::string& file)
{
    if (GetSoundEnvironment().GetSoundMode() >= 2 || !screen_ || !screen_->CanShowMovies()) return false;
    std::string error;
    const auto resolved = GetSoundEnvironment().Resolve(file);
    if (!resolved) return false;
    if (!file_.OpenFile(*resolved, error)) {
        DebugPrintf("%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    videoStream_ = file_.FindStream(platform::FourCc("vids"));
    if (videoStream_ < 0) {
        Close();
        return false;
    }
    videoInfo_ = file_.Info(videoStream_);
    platform::BitmapFormat format;
    // The rate is a divisor in Open, so zero is refused here. The 2^30 limit keeps the start frame
    // within the signed frame counter.
    if (!platform::ParseBitmapFormat(file_.FormatBytes(videoStream_), format) || videoInfo_.rate == 0 ||
        videoInfo_.start > (1u << 30) || videoInfo_.length > (1u << 30)) {
        DebugPrintf("%s: bad video stream header or picture format\n", file.c_str());
        Close();
        return false;
    }
    decoder_ = MakeDecoder(videoInfo_.handler, format, error);
    if (!decoder_) {
        DebugPrintf("%s: %s; the movie is skipped\n", file.c_str(), error.c_str());
        Close();
        return false;
    }
    return true;
}

bool MoviePlayer::Open(const std::string& file, uint32_t flags)
{
    (void)flags;
    Close();
    if (!OpenVideo(file)) return false;
    currentFrame_ = int32_t(videoInfo_.start);
    // Scale / rate is the length of a frame in seconds: scale 1 and rate 15 give 1000 / 15 = 66
    // ms. The product is formed in 64 bits so that a large scale cannot wrap, and the minimum of 1
    // makes each counted frame pay off some time.
    frameDuration_ = std::max<uint32_t>(uint32_t(uint64_t(videoInfo_.scale) * 1000 / videoInfo_.rate), 1);
    timeOwed_ = frameDuration_;  // the first call shows a frame at once

    audioStream_ = file_.FindStream(platform::FourCc("auds"));
    if (audioStream_ < 0) return true;  // plays silently
    audioInfo_ = file_.Info(audioStream_);
    platform::WaveFormat format;
    if (!file_.AudioFormat(audioStream_, format) || !CreateAudioBuffer(format, nullptr, 0)) return false;
    // This is a divisor below and in PlayFrame, hence the minimum of 1 when both the stream header
    // and the wave format give 0.
    audioSampleSize_ = std::max<uint32_t>(audioInfo_.sampleSize ? audioInfo_.sampleSize : format.blockAlign, 1);
    audioReadPosition_ = 0;
    const uint32_t chunk = audio_.ChunkSize();
    // 8-bit PCM is unsigned with its midpoint at 0x80; wider samples are signed and rest at 0.
    audioSilence_ = format.bitsPerSample == 8 ? 0x80 : 0;
    audioTransfer_.assign(size_t(chunk) * 2, audioSilence_);
    // Two chunks are loaded ahead of playback: with chunks of 88200 bytes and 4-byte samples this
    // asks for 44100 samples. The read position then stands at the first sample PlayFrame has to
    // feed.
    const uint32_t samples = chunk * 2 / audioSampleSize_;
    file_.ReadSamples(audioStream_, 0, samples, audioTransfer_.data(), audioTransfer_.size());
    audioReadPosition_ += int32_t(samples);
    return audio_.WriteChunk(-1, audioTransfer_.data(), chunk * 2);
}

bool MoviePlayer::CreateAudioBuffer(const platform::WaveFormat& format, const uint8_t* data, uint32_t length)
{
    platform::SoundMixer* mixer = Mixer();
    if (!mixer) return false;
    // With data the buffer holds the complete sound, as for a narration; without it an empty
    // chunked buffer is made, which the caller fills and keeps feeding.
    if (data) return audio_.CreateWhole(*mixer, format, data, length, kMovieVolume);
    audioBytesPerSecond_ = format.avgBytesPerSec;
    // Nine chunks of one second each.
    const uint64_t size = uint64_t(audioBytesPerSecond_) * ChunkedSoundBuffer::kChunks;
    // The size is computed in 64 bits, so an absurd byte rate from the file is caught by the 64 MB
    // limit instead of wrapping to a small value.
    if (size == 0 || size > (64u << 20)) return false;
    return audio_.Create(*mixer, format, uint32_t(size), kMovieVolume);
}

bool MoviePlayer::IsAudioChunkDue()
{
    return audio_.IsChunkDue();
}

bool MoviePlayer::FeedAudioChunk(const uint8_t* data, uint32_t length)
{
    return audio_.Feed(data, length);
}

void MoviePlayer::ReleaseAudioBuffer()
{
    audio_.Release();
    audioStarted_ = false;
}

bool MoviePlayer::PlayFrame(uint32_t elapsedMs)
{
    if (!screen_ || !screen_->CanShowMovies() || videoStream_ < 0 || !decoder_) return false;
    if (audio_.Exists() && !audioStarted_) {
        // Looping, because the buffer is refilled chunk by chunk while it plays. Starting here and
        // not in Open lets sound and picture begin in the same call.
        audio_.Voice()->Play(true);
        audioStarted_ = true;
    }
    bool result = true;
    if (audioStream_ >= 0 && IsAudioChunkDue()) {
        const uint32_t chunk = audio_.ChunkSize();
        // Silence goes in first, so that a short read near the end of the stream is padded with
        // silence and not with what the last transfer left behind.
        std::fill(audioTransfer_.begin(), audioTransfer_.begin() + chunk, audioSilence_);
        const size_t read = file_.ReadSamples(audioStream_, uint32_t(audioReadPosition_), chunk / audioSampleSize_,
                                              audioTransfer_.data(), chunk);
        // A read that delivers nothing makes the call answer false, but a frame that is due is
        // still shown below.
        result = read > 0;
        FeedAudioChunk(audioTransfer_.data(), chunk);
        audioReadPosition_ += int32_t(chunk / audioSampleSize_);
    }
    timeOwed_ += elapsedMs;
    if (timeOwed_ < frameDuration_) return result;

    const int64_t end = int64_t(videoInfo_.start) + videoInfo_.length;
    uint32_t n = 0;
    // With 66 ms frames and 200 ms owed, n becomes 3 and 2 ms stay owed. Time beyond the catch-up
    // limit also stays owed for the next call. The <= lets the count step one past the end, which
    // the final check of this method relies on.
    while (timeOwed_ >= frameDuration_ && n < kMaxCatchUp && currentFrame_ + int64_t(n) <= end) {
        ++n;
        timeOwed_ -= frameDuration_;
    }
    // Frame k of the stream is the k-th stored frame after its start.
    const auto frameIndex = [&](int64_t frame) { return uint32_t(frame - int64_t(videoInfo_.start)); };
    if (currentFrame_ >= end || !file_.ReadFrame(videoStream_, frameIndex(currentFrame_), compressed_)) {
        result = false;
    } else {
        const bool decoded = decoder_->Decode(compressed_.data(), compressed_.size(), false);
        if (!decoded) result = false;
        auto display = LockDisplay(*screen_);
        if (decoded) {
            const bool slow = SlowProcessor();
            if (slow) screen_->FillBlack();
            // 160 and 120 centre a 320x240 picture in the 640x480 buffer, which is then presented
            // whole. Otherwise the picture goes to the top-left corner and only that 320x240 part
            // is presented, stretched to the screen.
            screen_->DrawPicture(decoder_->Picture(), decoder_->Width(), decoder_->Height(), slow ? 160 : 0,
                                 slow ? 120 : 0);
            if (screen_->WindowVisible()) screen_->Present(slow ? 640 : 320, slow ? 480 : 240);
        }
        // The other due frames are taken in without being shown.
        for (uint32_t k = 1; k < n && currentFrame_ + int64_t(k) < end; ++k) {
            if (!file_.ReadFrame(videoStream_, frameIndex(currentFrame_ + k), compressed_)) break;
            decoder_->Decode(compressed_.data(), compressed_.size(), true);
        }
    }
    // Advances by all frames paid for, even when reading stopped early, so that position and owed
    // time stay in step.
    currentFrame_ += int32_t(n);
    if (currentFrame_ > end) return false;
    return result;
}

// ---- CaptionedMoviePlayer ----

CaptionedMoviePlayer::~CaptionedMoviePlayer()
{
    CaptionedMoviePlayer::Close();
}

void CaptionedMoviePlayer::Close()
{
    frames_.clear();
    narrationStarted_ = false;
    MoviePlayer::Close();
}

bool CaptionedMoviePlayer::Open(const std::string& movie, const std::string& narration)
{
    Close();
    if (!OpenVideo(movie)) return false;
    currentFrame_ = int32_t(videoInfo_.start);
    frameDuration_ = kCaptionedFrameMs;
    timeOwed_ = kCaptionedFrameMs;
    // Decode the whole movie now; the first failure stops the decoding and
    // leaves the remaining frames blank. A movie that claims more frames than
    // memory allows is cut where the budget ends.
    const size_t frameBytes = size_t(decoder_->Width()) * decoder_->Height() * sizeof(uint32_t);
    // A 320x240 picture takes 307200 bytes, so 256 MB hold 873 frames. The inner minimum avoids a
    // division by zero, the outer one allows at least one frame.
    const uint32_t budget = uint32_t(std::max<size_t>(kCaptionedBudget / std::max<size_t>(frameBytes, 1), 1));
    const uint32_t count = std::min(videoInfo_.length, budget);
    bool failed = false;
    for (uint32_t k = 0; k < count; ++k) {
        if (!failed && file_.ReadFrame(videoStream_, k, compressed_) &&
            decoder_->Decode(compressed_.data(), compressed_.size(), false)) {
            frames_.push_back(decoder_->Picture());
        } else {
            failed = true;
            // Blank entries keep their place in the list, so each still takes its 200 ms of the
            // loop.
            frames_.emplace_back();  // blank: nothing is drawn for it
        }
    }
    platform::WaveData wave;
    if (!SoundManager::LoadWaveFile(narration, wave)) return false;
    return CreateAudioBuffer(wave.format, wave.data.data(), uint32_t(wave.data.size()));
}

bool CaptionedMoviePlayer::PlayFrame(uint32_t elapsedMs)
{
    if (!screen_ || !screen_->CanShowMovies() || videoStream_ < 0 || !decoder_) return false;
    timeOwed_ += elapsedMs;
    // At most one frame is paid for in a call: with 500 ms owed one is shown, and the remaining
    // 300 ms make the next call show another at once.
    if (timeOwed_ >= kCaptionedFrameMs) {
        timeOwed_ -= kCaptionedFrameMs;
        auto display = LockDisplay(*screen_);
        const size_t index = size_t(currentFrame_ - int32_t(videoInfo_.start));
        if (index < frames_.size() && !frames_[index].empty())
            screen_->DrawPicture(frames_[index], decoder_->Width(), decoder_->Height(), 0, 0);
        if (screen_->WindowVisible()) {
            // The stretch comes before the captions, so the text is drawn at full size and is not
            // enlarged with the picture.
            screen_->StretchQuarterToFull();
            SoundEnvironment& env = GetSoundEnvironment();
            screen_->DrawCaption(env.MissionText(), 85, 50, 555, 470);
            const std::string name = env.MissionName();
            if (!name.empty()) screen_->DrawCaption(std::string(GetText(ToUnderlying(TextId::Loading))) + ": " + name, 85, 420, 555, 480);
            screen_->Present(640, 480);
        }
        ++currentFrame_;
        // Wraps to the first frame: with 25 frames held, the step after index 24 gives 25 and
        // returns to the start.
        if (size_t(int64_t(currentFrame_) - int64_t(videoInfo_.start)) >= frames_.size())
            currentFrame_ = int32_t(videoInfo_.start);
    }
    if (audio_.Exists() && !narrationStarted_) {
        audio_.Voice()->Play(false);
        narrationStarted_ = true;
    }
    // Stays true until the narration has started, then follows IsAudioChunkDue; the looping
    // picture has no say in the end.
    return !(narrationStarted_ && !IsAudioChunkDue());
}
