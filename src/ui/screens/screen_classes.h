// Registers the front-end screens that are built with the panel factory.
#pragma once

class PanelFactory;

// The confirmation dialogs (0, 1, 2, 31, 41), the main menu (28), the
// loading screen (38), the objectives dialog (40) and the logos (42, 43).
void RegisterScreenClasses(PanelFactory& factory);
