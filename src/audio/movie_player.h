// Movie players. MoviePlayer shows an AVI movie in real time with its own
// sound: late calls catch up by decoding up to ten due frames and drawing the
// first. CaptionedMoviePlayer decodes a short movie whole at open, loops it at
// five frames per second under the mission's caption and plays the mission's
// narration, whose end ends the movie. The main window owns one player under
// its movie lock and calls it with the time elapsed since the last call.
#pragma once

#include "audio/chunked_sound_buffer.h"
#include "audio/movie_screen.h"
#include "platform/riff_reader.h"
#include "platform/video_decoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MoviePlayer {
public:
    // Makes the decoder of a video stream (the platform's decoders unless a
    // test sets another).
    using DecoderFactory = std::function<std::unique_ptr<platform::VideoDecoder>(
        uint32_t handler, const platform::BitmapFormat& format, std::string& error)>;
    static void SetDecoderFactory(DecoderFactory factory);

    // Draws on the display, or on `screen` (tests).
    MoviePlayer();
    explicit MoviePlayer(std::unique_ptr<MovieScreen> screen);
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Opens a movie; false when it cannot be played (no sound at all, no
    // 16-bit display, no video stream, no decoder, sound that gets no
    // buffer). `flags` is not used.
    virtual bool Open(const std::string& file, uint32_t flags);
    virtual void Close();
    // Shows the frames due after `elapsedMs`; false when the movie has ended
    // or failed.
    virtual bool PlayFrame(uint32_t elapsedMs);

    int32_t CurrentFrame() const { return currentFrame_; }
    uint32_t TimeOwed() const { return timeOwed_; }

protected:
    bool OpenVideo(const std::string& file);
    bool CreateAudioBuffer(const platform::WaveFormat& format, const uint8_t* data, uint32_t length);
    bool IsAudioChunkDue();
    bool FeedAudioChunk(const uint8_t* data, uint32_t length);
    void ReleaseAudioBuffer();

    std::unique_ptr<MovieScreen> screen_;
    platform::MediaFile file_;
    int audioStream_ = -1;
    int videoStream_ = -1;
    platform::StreamInfo audioInfo_{};
    platform::StreamInfo videoInfo_{};
    std::unique_ptr<platform::VideoDecoder> decoder_;
    std::vector<uint8_t> compressed_;
    int32_t currentFrame_ = 0;
    uint32_t frameDuration_ = 0;
    uint32_t timeOwed_ = 0;
    int32_t audioReadPosition_ = 0;
    std::vector<uint8_t> audioTransfer_;
    uint32_t audioBytesPerSecond_ = 0;
    uint32_t audioSampleSize_ = 1;
    uint8_t audioSilence_ = 0;
    ChunkedSoundBuffer audio_;
    bool audioStarted_ = false;
};

class CaptionedMoviePlayer : public MoviePlayer {
public:
    using MoviePlayer::MoviePlayer;
    ~CaptionedMoviePlayer() override;

    // Opens a movie with its narration sound; false when the narration does
    // not load.
    bool Open(const std::string& movie, const std::string& narration);
    using MoviePlayer::Open;
    void Close() override;
    bool PlayFrame(uint32_t elapsedMs) override;

private:
    std::vector<std::vector<uint32_t>> frames_;
    bool narrationStarted_ = false;
};
