// Panel classes of the front end that are not built yet, registered with
// stand-ins so that the shell's flow can open them: each registers its type
// with the traits the panel manager acts on (modal, style) and draws nothing.
#pragma once

class PanelFactory;

// Registers the hint panel (39).
void RegisterStandInPanels(PanelFactory& factory);
