// The cursor art of the sample data set (interface sprite 285): the normal
// arrow, the animated drag, use, move, select and attack cursors and their
// refused forms, the scroll arrows for the eight screen edges (plain, and
// with a bar where the view can scroll no further), and the four ritual
// animations with their blocked forms. Every picture but the normal arrow is
// centred on its frame's origin and small enough that the 46 x 46 box the
// display saves around the pointer holds it whatever the shape's offset.
#pragma once

#include "render/sprite_manager.h"

// The number of frames of the cursor art.
inline constexpr int kSampleCursorFrames = 108;

SpriteFileContents SampleCursorArt();
