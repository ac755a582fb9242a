#include "audio/movie_player.h"

bool MoviePlayer::Open(const std::string& file, uint32_t flags)
{
    (void)file, (void)flags;
    return false;
}

bool MoviePlayer::PlayFrame(uint32_t elapsedMs)
{
    (void)elapsedMs;
    return false;
}

bool CaptionedMoviePlayer::Open(const std::string& movie, const std::string& narration)
{
    (void)movie, (void)narration;
    return false;
}
