// Panel classes of the front end that are not built yet, registered with
// stand-ins so that the shell's flow can open them: each registers its type
// with the traits the panel manager acts on (modal, style) and draws nothing.
#pragma once

class PanelFactory;

// Registers the confirmation boxes (0, 1, 2, 31, 41), the end-of-game screens
// (14, 15), the save and load screens (16..19), the main menu (28), the
// loading screen (38), the hint panel (39) and the logo pictures (42, 43).
void RegisterStandInPanels(PanelFactory& factory);
