/*
 * Loads one of two pictures, draws it over the screen and reports a result that depends on which
 * picture it was, after a set time, on a click or on a key.
 */
#include "ui/screens/splash_screen.h"

#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"

SplashScreen::~SplashScreen()
{
    GetScreenServices().FreeLogo();
}

bool SplashScreen::Create(int32_t picture)
{
    which = picture;
    if (!UiPanel::Create(which == 0 ? PANEL_SPLASH : PANEL_LOGO, &kWholeScreenRect, nullptr, 0, 0)) return false;
    ScreenServices& services = GetScreenServices();
    if (!services.LoadLogo(which)) return false;
    startTime = services.NowMs();
    return true;
}

void SplashScreen::ReportDone() const
{
    // Picture 0 reports 1 and any other reports 2, so the reader of the result can tell which one
    // ended.
    GetScreenServices().SetSplashResult(which == 0 ? 1 : 2);
}

void SplashScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.DrawLogo(surface);
    // At exactly 5000 ms nothing is reported yet. After that each draw reports again, so the
    // report must stand being repeated.
    if (services.NowMs() - startTime > kShowMs) ReportDone();
}

int32_t SplashScreen::OnLButtonUp(int32_t, int32_t, uint8_t)
{
    ReportDone();
    return kNotHandled;
}

int32_t SplashScreen::OnKey(int32_t, int32_t, int32_t, uint8_t)
{
    ReportDone();
    return kClosePanel;
}
