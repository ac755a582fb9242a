// Registers the in-game panels: the side bar, its minimap, the message log
// and the hint dialog.
#pragma once

class PanelFactory;

void RegisterInGamePanels(PanelFactory& factory);
