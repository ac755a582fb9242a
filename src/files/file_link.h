// What the scenario and saved-game readers and writers ask of the shell and
// the views: loading progress, the frame drawn before a saved game is read,
// the view position, the minimap picture, the editor modes and the panels,
// sprites and terrain tables made ready for play. Each default is the
// neutral behaviour of a program without window, panels or sprites; the
// shell installs its own, tests install recording fakes. Game thread.
#pragma once

#include <cstdint>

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
    // log, tribe list) open, every sprite the world uses is (re)loaded and
    // the terrain tables are rebuilt; drawing resumes.
    virtual void PrepareForPlay() {}
    // After a saved game is read: select the local player's campfire (or any
    // own object), centre the view on it and clear the selection again.
    virtual void CentreOnStartCampfire() {}
};

// The link in use: the neutral one unless the shell or a test set another.
FileLink& GetFileLink();
// Sets the link (null returns to the neutral one).
void SetFileLink(FileLink* link);
