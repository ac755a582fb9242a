// Movie players. Not built yet: no movie can be opened, so the game flow
// skips every movie.
#pragma once

#include <cstdint>
#include <string>

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // Opens a movie file; false when it cannot be played.
    virtual bool Open(const std::string& file, uint32_t flags);
    // Shows the frames due after `elapsedMs`; false when the movie is over.
    virtual bool PlayFrame(uint32_t elapsedMs);
};

class CaptionedMoviePlayer : public MoviePlayer {
public:
    // Opens a movie with its narration sound.
    bool Open(const std::string& movie, const std::string& narration);
    using MoviePlayer::Open;
};
