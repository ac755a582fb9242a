// Registers the front-end screens that are built with the panel factory.
#pragma once

class PanelFactory;

// The confirmation dialogs (0, 1, 2, 31, 41), the pop-up menu (4), the
// end-of-game screens (14, 15), the choosers (16..19), the options (24), the
// main menu (28), the credits (30), the loading screen (38), the objectives
// dialog (40), the logos (42, 43) and the network set-up screens (9, 11,
// 12, 13, 32, 35, 37).
void RegisterScreenClasses(PanelFactory& factory);
