/*
 * Answers the sound code's questions about the program from the shell's globals, the quit event
 * and the main window. InstallShellSoundEnvironment hands over one object, and each answer is read
 * when it is asked, so a changed switch or folder shows at the next call. The sound mode is the
 * one value that can also be written back. The main window may be absent, and questions about its
 * movie and texts then get false or an empty string.
 */
#include "app/shell_sound_environment.h"

#include "app/game_thread.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "audio/sound_environment.h"

namespace {

class ShellSoundEnvironment final : public SoundEnvironment {
public:
    int32_t GetSoundMode() const override { return SoundMode; }
    void SetSoundMode(int32_t mode) override { SoundMode = mode; }
    int32_t QualityLevel() const override { return SoundSet; }
    // The leading :: reaches the global; the bare name would find this member function instead.
    bool BloodEnabled() const override { return ::BloodEnabled != 0; }
    std::string ProgramFolder() const override { return ProgramDir; }
    std::string MusicFolder() const override { return MusicDir; }
    uint32_t MemoryClass() const override { return ::MemoryClass; }
    uint32_t ProcessorMhz() const override { return CpuMhz; }
    bool QuitSignalled() const override { return QuitEvent.IsSet(); }
    bool MainWindowExists() const override { return MainWindow::Get() != nullptr; }
    bool MainWindowHoldsMovie() const override
    {
        MainWindow* window = MainWindow::Get();
        return window && window->HasMoviePlayer();
    }
    std::string MissionText() const override
    {
        MainWindow* window = MainWindow::Get();
        return window && window->briefingText ? *window->briefingText : std::string();
    }
    std::string MissionName() const override
    {
        MainWindow* window = MainWindow::Get();
        return window && window->briefingName ? *window->briefingName : std::string();
    }
};

}  // namespace

void InstallShellSoundEnvironment()
{
    // Static because only its address is handed over, so the object must outlive this call.
    static ShellSoundEnvironment environment;
    SetSoundEnvironment(&environment);
}
