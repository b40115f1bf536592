#pragma once

#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"
#include "platform/win32/win32_url_opener.h"
#include "ui/win32/about/fire_canvas.h"
#include "ui/win32/about/window_dc.h"
#include "ui/win32/gdi_object.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace quorvel::win32 {

// Plays a cue when the main window's sounds box is checked (the main window's cue rule).
using PlayCueFn = std::function<void(std::string_view cueName)>;

// The About window: picture, version, author, the two links and "OK", with the two flames over
// the picture's ends while it is shown. Made at the first use, topmost, centred on the main
// window's monitor; then only shown and hidden, so it keeps its place and its fire between
// showings, and lives until the program ends. While it is shown the main window is disabled;
// "OK" (with its cue), Esc and the system's close command close it and give the main window back.
class AboutWindow final {
public:
    AboutWindow(HWND mainWindow, PlayCueFn playSoundCue, Win32UrlOpener& opener);
    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;
    ~AboutWindow();

    // The opening from the main window (after the main window's own cue): shown at the main
    // window's opacity (alpha 0..255) over the disabled main window, the flames burning.
    // returnFocus, when given, takes the keyboard focus when the window closes.
    void OpenOver(BYTE alpha, HWND returnFocus = nullptr);
    // Esc, and "OK" without its cue: the flames stop, the main window takes input and the focus
    // again, this window hides.
    void Close();
    // The site link, and the main window's home page picture. A failure is said in a message box
    // over this window (made hidden if it is not there yet).
    void OpenHomePage();
    void OpenMailLink();

    // The window, made (hidden) when it is not there yet; null when it could not be made.
    HWND Handle();
    bool Shown() const { return shown_; }

    // For tests and measurements: the grids and the frames drawn so far.
    const FireGrids& Grids() const { return grids_; }
    std::uint64_t FramesDrawn() const { return framesDrawn_; }
    const FireCanvas* Canvas() const { return canvas_.get(); }
    // One frame: a step of the grids painted into the picture, sent to the screen in one blit.
    void DrawFireFrame();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK OkButtonProcedure(HWND button, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool Create();
    void CreateControls();
    void LayOut();
    void DpiChanged(UINT dpi, const RECT& suggested);
    void CentreOnMonitor();
    void OkClicked();
    void OpenLink(const std::string& address);
    void StartFire();
    void StopFire();

    HWND mainWindow_;
    PlayCueFn playSoundCue_;
    Win32UrlOpener& opener_;
    HWND window_ = nullptr;
    HWND returnFocus_ = nullptr;
    UINT dpi_ = 96;

    FireGrids grids_;
    FixedSeedRandom random_;
    std::unique_ptr<FireCanvas> canvas_;
    bool shown_ = false;
    bool fireRunning_ = false;
    // The picture's device context while the flames burn.
    WindowDc pictureDc_;
    std::uint64_t framesDrawn_ = 0;

    GdiObject<HFONT> font_;
    GdiObject<HFONT> underlinedFont_;
    HWND picture_ = nullptr;
    HWND versionLine_ = nullptr;
    HWND authorLine_ = nullptr;
    HWND siteLink_ = nullptr;
    HWND mailLink_ = nullptr;
    HWND okButton_ = nullptr;
    HWND versionFrame_ = nullptr;
    HWND authorFrame_ = nullptr;
    HWND linksFrame_ = nullptr;
};

} // namespace quorvel::win32
