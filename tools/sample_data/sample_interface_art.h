// The control pictures of the sample data set, shaped for the controls that
// draw them: the radio button's box and tick, the slide bar's track and
// thumb, the level bar's fill and end cap, the list box back, the scroll
// bar's arrow buttons, track tiles and thumbs, the blank button face, the
// button backs of buttons, entry fields, lists and the preview, the panel
// frames, the main menu's picture buttons and the tribe and religion choices,
// and the side bar's pages: their backgrounds, tab icons, button faces, the
// statistic pictures, the resource icons and the ritual, building, job and
// item icons.
#pragma once

#include "render/sprite_manager.h"

// Fills `contents` with the sprite of control art `id`; false for an id that
// is not control art (the sample art's plain panels serve those).
bool SampleControlArt(int id, SpriteFileContents& contents);
