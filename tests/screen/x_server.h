// A private X server for one test: Xvfb on a display number it picks itself
// (it reports the number on a pipe, so two tests never race for one), or the
// first free one of the range EMBERFALL_SCREEN_DISPLAYS names; ended with
// the test.
#pragma once

#include <string>
#include <sys/types.h>

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb with one 24-bit screen of `width` x `height`; false with
    // the reason in Error() when no server could be started.
    bool Start(int width, int height);
    // Whether Xvfb is installed here. Where it is (as on CI), a server that
    // does not start is a fault to report, not a reason to skip.
    static bool Installed();
    // ":N", once started.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

private:
    // Starts Xvfb on `display` (":N"), or on a number it picks when empty.
    bool StartOn(const std::string& xvfb, int width, int height, const std::string& display);
    // Ends the server, if one runs.
    void Stop();

    pid_t pid_ = 0;
    std::string display_;
    std::string error_;
};
