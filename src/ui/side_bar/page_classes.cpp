/*
 * Ties four panel types to the page classes that serve them, so that the factory can make a page
 * from its type number alone. Each callback gets a page object that already exists and runs its
 * Init, whose result goes back to the factory as success or failure.
 */
#include "ui/side_bar/page_classes.h"

#include "ui/side_bar/build_page.h"
#include "ui/side_bar/research_page.h"
#include "ui/side_bar/ritual_page.h"
#include "ui/side_bar/selection_info_page.h"
#include "ui/toolkit/panel_factory.h"

void RegisterSideBarPages(PanelFactory& factory)
{
    factory.Register<SelectionInfoPage>(PANEL_PAGE_SELECTION, [](SelectionInfoPage& page, const PanelOpenArgs& args) {
        return page.Init(args.type, args.rect);
    });
    factory.Register<BuildPage>(PANEL_PAGE_BUILD,
                                [](BuildPage& page, const PanelOpenArgs& args) { return page.Init(args.type, args.rect); });
    factory.Register<ResearchPage>(PANEL_PAGE_RESEARCH, [](ResearchPage& page, const PanelOpenArgs& args) {
        return page.Init(args.type, args.rect);
    });
    factory.Register<RitualPage>(PANEL_PAGE_RITUALS,
                                 [](RitualPage& page, const PanelOpenArgs& args) { return page.Init(args.type, args.rect); });
}
