// The sound code's view of the shell: the sound switches and folders of
// start-up, the quit event and the main window's movie and captions.
#pragma once

// Installs the shell's sound environment (before the sound manager is made).
void InstallShellSoundEnvironment();
