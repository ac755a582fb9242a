// The panel manager: the screens and panels over the view. Not built yet: the
// stand-in keeps a list of open panels by type (each an empty panel) and the
// modal count; the main menu, the logo screen and the pause box are modal.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct UiRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Panel types the shell opens.
enum PanelType : int32_t {
    PANEL_WON = 14,
    PANEL_LOST = 15,
    PANEL_LOAD_GAME = 17,
    PANEL_MESSAGE_LOG = 21,
    PANEL_MAIN_MENU = 28,
    PANEL_LOADING = 38,
    PANEL_HINT = 39,
    PANEL_PAUSE = 41,
    PANEL_LOGO = 43,
};

class UiPanel {
public:
    explicit UiPanel(int32_t type) : type_(type) {}
    int32_t type() const { return type_; }
    void SetNeedsRedraw(bool flag) { needsRedraw_ = flag; }
    // The hint panel's text (HintPanel::SetText).
    void SetText(const std::string& text) { text_ = text; }
    const std::string& text() const { return text_; }

private:
    int32_t type_;
    bool needsRedraw_ = false;
    std::string text_;
};

class PanelManager {
public:
    PanelManager();
    ~PanelManager();
    static PanelManager* Get();

    std::recursive_mutex& Lock() { return lock_; }

    UiPanel* OpenPanel(int32_t type, const UiRect& rect, const std::string& text, int32_t style, int32_t extra);
    // Closes every panel of another type than `type`.
    void CloseAllExcept(int32_t type);
    void ClosePanelsOfType(int32_t type);
    UiPanel* FindPanel(int32_t type);
    // The fixed message-log panel, or null while it is not open.
    UiPanel* GetMessageLog() { return FindPanel(PANEL_MESSAGE_LOG); }
    UiPanel* PanelAtPoint(int32_t x, int32_t y);
    void SetLoadingProgress(float fraction) { loadingProgress_ = fraction; }
    float loadingProgress() const { return loadingProgress_; }

    int32_t ModalCount();
    uint8_t inputBlocked = 0;

private:
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<UiPanel>> panels_;
    float loadingProgress_ = 0;
};
