// What the scenario and saved-game readers and writers ask of the shell and
// the views: loading progress, the frame drawn before a saved game is read,
// the view position, the minimap picture, the editor modes and the panels,
// sprites and terrain tables made ready for play. Each default is the
// neutral behaviour of a program without window, panels or sprites; the
// shell installs its own, tests install recording fakes. Game thread.
#pragma once

#include <cstdint>
#include <vector>

struct Thumbnail;

class FileLink {
public:
    virtual ~FileLink() = default;

    // Loading screen progress 0.0 .. 1.0 (99 shows completion).
    virtual void SetLoadingProgress(float progress) { (void)progress; }
    // A saved game is about to be read: show the loading state and draw one
    // frame before the world is replaced.
    virtual void ShowLoadingFrame() {}
    // The view's four values (origin x, y in world pixels and two more).
    virtual void GetView(int32_t (&view)[4]) { view[0] = view[1] = view[2] = view[3] = 0; }
    virtual void SetViewOrigin(int32_t x, int32_t y) { (void)x, (void)y; }
    // The minimap picture for a file: false when there is no minimap.
    virtual bool ExportThumbnail(Thumbnail& picture, bool forScenario)
    {
        (void)picture, (void)forScenario;
        return false;
    }
    // Switches the main window's editor modes off and clears its selection.
    virtual void ClearEditorModes() {}
    // After a load: the panels of play (side bar, resource panel, message
    // log, tribe list) open and the terrain tables are rebuilt; drawing
    // resumes.
    virtual void PrepareForPlay() {}

    // Sprites (an object type's sprite id is its type number). A load drops
    // every loaded sprite once it has replaced the object types, so none of
    // the previous world's art stays held.
    virtual void UnloadAllSprites() {}
    // A scenario, once its world is built: every loaded sprite is dropped,
    // then the interface art and the sprites of `spriteIds` are loaded
    // together, so play does not stall on their first use.
    virtual void PreloadSprites(const std::vector<int32_t>& spriteIds) { (void)spriteIds; }
    // A saved game: every loaded sprite is dropped, then each of `spriteIds`
    // is loaded unless it failed before.
    virtual void ReloadSprites(const std::vector<int32_t>& spriteIds) { (void)spriteIds; }
    // After a saved game that holds no view is read: select the local
    // player's campfire (or any own object), centre the view on it and clear
    // the selection again.
    virtual void CentreOnStartCampfire() {}
};

// The sprite ids of the object types present in the current world, each
// once, in rising order; none without a world.
std::vector<int32_t> WorldObjectSpriteIds();

// The link in use: the neutral one unless the shell or a test set another.
FileLink& GetFileLink();
// Sets the link (null returns to the neutral one).
void SetFileLink(FileLink* link);
