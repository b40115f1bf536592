#pragma once

#include "core/fire_animation.h"
#include "core/fixed_seed_random.h"
#include "platform/url_opener.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

class QFrame;
class QLabel;
class QPushButton;

namespace quorvel {

class FireLayer;

// Plays a cue when the main window's sounds box is checked (the main window's PlaySoundCue).
using PlayCueFn = std::function<void(std::string_view cueName)>;

// The About window: picture, version, author, the two links and "OK", with the two flames over
// the picture's ends while it is shown. Created once, on first use, then only shown and hidden;
// it keeps its place and its fire between showings.
class AboutDialog final : public QWidget {
    Q_OBJECT
public:
    // Its Load: topmost, centred on the screen, hidden. mainWindow is disabled while this window
    // is open and takes the focus back when it closes.
    AboutDialog(PlayCueFn playSoundCue, UrlOpener& opener, QWidget* mainWindow);
    ~AboutDialog() override;

    // The opening from the main window (after its own cue): show, disable the main window, take
    // the main window's opacity (alpha 0..255) and start the flames. returnFocus, when given,
    // takes the keyboard focus when the window closes.
    void OpenOver(int alpha, QWidget* returnFocus = nullptr);
    // "OK" without its cue, and Esc: stop the flames, give the main window back and its focus
    // to returnFocus, then hide.
    void CloseAbout();
    // The site link, and the main window's home page picture.
    void OpenHomePage();
    // The mail link.
    void OpenMailLink();

    // The window's opacity, alpha 0 (invisible) to 255 (opaque).
    void SetWindowAlpha(int alpha);

    // One frame: the black point at (0, 0), one step of the grids painted into both strips.
    void DrawFireFrame();

    // For tests and measurements: the grids, the frames drawn and the frames that reached the
    // screen, and a hook run after every frame's step, before it is sent to the screen.
    const FireGrids& Grids() const { return grids_; }
    std::uint64_t FramesDrawn() const { return framesDrawn_; }
    std::uint64_t FramesShown() const { return framesShown_; }
    void SetFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CentreOnScreen();
    void OkClicked();
    void StartFire();
    void StopFire();
    void FireTick();
    void FramePainted();
    // The canvas at the window's device pixel ratio, made again when the ratio changed; it
    // then shows what the grids hold.
    void FitCanvasToScreen();
    void PaintFirePixel(int x, int y, QRgb colour);
    // Brings the window back from minimised while this window is open.
    void KeepShown(QWidget* window);

    PlayCueFn playSoundCue_;
    UrlOpener& opener_;
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> returnFocus_;

    // The flames: the grids, their random source, and the canvas the frames paint into, in
    // device pixels: each pixel of a flame covers whole device pixels, sharp at any scale.
    FireGrids grids_;
    FixedSeedRandom random_;
    QImage canvas_;
    QRegion fireRegion_;
    // One timer paces the frames to the display: a frame is drawn, the next one is asked for
    // only once that frame was painted, and no earlier than one refresh after the last.
    QTimer frameTimer_;
    std::chrono::steady_clock::duration framePeriod_{};
    std::chrono::steady_clock::time_point nextFrameAt_{};
    bool shown_ = false;
    bool framePending_ = false;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t framesShown_ = 0;
    std::function<void()> frameHook_;

    // Controls: the Qt parent tree owns them.
    QLabel* picture_ = nullptr;       // the picture under the flames
    QFrame* versionFrame_ = nullptr;  // around the version line
    QLabel* versionLine_ = nullptr;   // the version line
    QFrame* authorFrame_ = nullptr;   // around the author line, disabled
    QLabel* authorLine_ = nullptr;    // the author line
    QFrame* linksFrame_ = nullptr;    // around the two links
    QLabel* siteLink_ = nullptr;      // the site address: opens the home page
    QLabel* mailLink_ = nullptr;      // the contact address: opens a mail message
    QPushButton* okButton_ = nullptr; // "OK"
    FireLayer* firePoint_ = nullptr;  // the black point at (0, 0)
    FireLayer* fireLeft_ = nullptr;   // the left flame, over the picture's left end
    FireLayer* fireRight_ = nullptr;  // the right flame, over its right end
};

} // namespace quorvel
