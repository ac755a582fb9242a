// Registers the side bar's four pages (panel types 60 to 63) with the panel
// factory: each is created with the panel type and the rectangle the panel
// manager received.
#pragma once

class PanelFactory;

void RegisterSideBarPages(PanelFactory& factory);
