#include "ui/about/about_dialog.h"

#include "platform/qt/built_in_picture.h"
#include "platform/qt/log_category.h"
#include "platform/services/taskbar_hint.h"
#include "resources/resource_paths.h"
#include "ui/about/about_accessible.h"
#include "ui/about/fire_layer.h"
#include "ui/effects/twips.h"
#include "ui/effects/window_effects.h"
#include "ui/logic/about_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

// The parts of the window that the fire paints.
QRect FirePointArea() {
    return {0, 0, 1, 1};
}
QRect FireStripArea(int left) {
    return {left, FireStripY(FireLastRow), FireLastColumn - FireFirstColumn + 1,
            FireLastRow - FireFirstRow + 1};
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tahoma 8.25 where the machine has it, a plain sans face of the same size where not.
QFont AboutFont() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

// A frame without caption, drawn as an etched box whose top edge sits half a line of text
// below the frame's top, as a captioned frame's would; the stacked frames overlap by that much.
// Screen readers are given it as a grouping with the name that the screen does not show.
QFrame* CaptionlessFrame(const layout::ControlPlace& place, const QString& accessibleName,
                         QWidget* parent) {
    auto* frame = Place(new GroupFrame(parent), place);
    frame->setAccessibleName(accessibleName);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    constexpr int HalfLine = 6;
    frame->setFrameRect(QRect(0, HalfLine, frame->width(), frame->height() - HalfLine));
    return frame;
}

template <typename Label = QLabel>
QLabel* CentredLabel(const layout::ControlPlace& place, const QString& text, QWidget* parent) {
    auto* label = Place(new Label(text, parent), place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(AboutFont());
    return label;
}

} // namespace

AboutDialog::AboutDialog(PlayCueFn playSoundCue, UrlOpener& opener, QWidget* mainWindow)
    : QWidget(nullptr,
              // A dialog's title bar with its close button only (without a button named, window
              // managers offer minimise and maximise too), no task bar entry, topmost from the
              // start.
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::WindowStaysOnTopHint),
      playSoundCue_(std::move(playSoundCue)), opener_(opener), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("AboutDialog"));
    InstallAboutAccessibility();
    MarkAboutWindow(this);
    setWindowTitle(Text(about::Caption));
    setFixedSize(TwipsRect(layout::about::Window).size());
    PrepareWindowAlpha(this);
    // What a frame changes: the black point and the two strips, each an opaque layer of its
    // own, so the picture below is not painted again.
    fireRegion_ = QRegion(FirePointArea());
    fireRegion_ += FireStripArea(FireLeftStripX(FireFirstColumn));
    fireRegion_ += FireStripArea(FireRightStripX(FireFirstColumn));

    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { FireTick(); });

    CreateControls();
    CentreOnScreen();
    if (mainWindow_ != nullptr) {
        mainWindow_->installEventFilter(this); // its minimising while this window is open
    }
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::CreateControls() {
    picture_ = Place(new QLabel(this), layout::about::Picture);
    picture_->setPixmap(
        BuiltInPicture(resources::AtScale(resources::AboutPicturePath(), qApp->devicePixelRatio()),
                       resources::AboutPictureFormat));
    // What the picture shows, for screen readers; the flames over its ends are hidden from them.
    picture_->setAccessibleName(tr("Закат над озером среди елей"));

    versionFrame_ = CaptionlessFrame(layout::about::VersionFrame, tr("Версия"), this);
    versionLine_ =
        CentredLabel(layout::about::VersionLine, Text(about::VersionLine), versionFrame_);

    authorFrame_ = CaptionlessFrame(layout::about::AuthorFrame, tr("Автор"), this);
    authorFrame_->setEnabled(false);
    authorLine_ = CentredLabel(layout::about::AuthorLine, Text(about::AuthorLine), authorFrame_);
    // The frame is disabled only to take no input; its line reads like the others.
    QPalette palette = authorLine_->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     palette.color(QPalette::Active, QPalette::WindowText));
    authorLine_->setPalette(palette);

    linksFrame_ = CaptionlessFrame(layout::about::LinksFrame, tr("Ссылки"), this);
    siteLink_ =
        CentredLabel<LinkLabel>(layout::about::SiteLink, Text(about::SiteAddress), linksFrame_);
    QFont underlined = siteLink_->font();
    underlined.setUnderline(true);
    siteLink_->setFont(underlined);
    siteLink_->installEventFilter(this);
    mailLink_ =
        CentredLabel<LinkLabel>(layout::about::MailLink, Text(about::ContactAddress), linksFrame_);
    mailLink_->installEventFilter(this);

    okButton_ = Place(new QPushButton(QStringLiteral("OK"), this), layout::about::OkButton);
    okButton_->setFont(AboutFont());
    // Enter on the focused button presses it, as Space does.
    okButton_->setAutoDefault(true);
    okButton_->installEventFilter(this);
    QObject::connect(okButton_, &QPushButton::clicked, this, [this] { OkClicked(); });
    setFocusProxy(okButton_);

    FitCanvasToScreen();
    // The point is painted in every frame: its paint tells that the frame reached the screen.
    firePoint_ = new FireLayer(
        canvas_, FirePointArea(), [this] { FramePainted(); }, this);
    firePoint_->setObjectName(QStringLiteral("FirePoint"));
    fireLeft_ = new FireLayer(canvas_, FireStripArea(FireLeftStripX(FireFirstColumn)), {}, this);
    fireLeft_->setObjectName(QStringLiteral("FireLeft"));
    fireRight_ = new FireLayer(canvas_, FireStripArea(FireRightStripX(FireFirstColumn)), {}, this);
    fireRight_->setObjectName(QStringLiteral("FireRight"));
    for (FireLayer* layer : {firePoint_, fireLeft_, fireRight_}) {
        layer->raise();
    }
}

void AboutDialog::CentreOnScreen() {
    QScreen* screen = mainWindow_ != nullptr ? mainWindow_->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void AboutDialog::OpenOver(int alpha, QWidget* returnFocus) {
    returnFocus_ = returnFocus;
    if (mainWindow_ != nullptr) {
        // Tie the window to the main one, so the window manager keeps the two together.
        if (QWindow* owner = mainWindow_->window()->windowHandle()) {
            winId();
            windowHandle()->setTransientParent(owner);
        }
    }
    show();
    // Qt's tool type and the owner keep most task bars clear of it; say so outright too.
    HideFromTaskList(windowHandle());
    raise();
    activateWindow();
    okButton_->setFocus();
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(false);
    }
    SetWindowAlpha(alpha);
    shown_ = true;
    StartFire();
}

void AboutDialog::CloseAbout() {
    StopFire();
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(true);
        // Asked for before this window goes: a window manager gives the focus of a window that
        // disappears to whatever lies below it, unless another window has asked for it first.
        mainWindow_->activateWindow();
        if (returnFocus_ != nullptr) {
            returnFocus_->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    hide();
}

void AboutDialog::KeepShown(QWidget* window) {
    // A window manager that minimises anyway (openbox takes the owner along) would leave no
    // usable window: bring it back once the state change has been handled.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(window)] {
        if (target == nullptr || !shown_ || !target->isMinimized()) {
            return;
        }
        qCWarning(uiLog) << "a window was minimised while About is open; shown again";
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
        target->show();
        if (mainWindow_ != nullptr && mainWindow_->isMinimized()) {
            KeepShown(mainWindow_);
        }
        raise();
        activateWindow();
    });
}

void AboutDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && shown_ && isMinimized()) {
        KeepShown(this);
    }
    QWidget::changeEvent(event);
}

void AboutDialog::OkClicked() {
    if (playSoundCue_) {
        playSoundCue_("102");
    }
    CloseAbout();
}

void AboutDialog::OpenHomePage() {
    opener_.Open(std::string(about::HomePageAddress));
}

void AboutDialog::OpenMailLink() {
    opener_.Open(about::MailLink());
}

void AboutDialog::SetWindowAlpha(int alpha) {
    if (!PlatformSetsWindowOpacity()) {
        // Drawn at the alpha by the window itself: its background and each of its controls.
        quorvel::SetWindowAlpha(this, alpha);
        SetChildrenAlpha(this, alpha);
        return;
    }
    setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void AboutDialog::paintEvent(QPaintEvent*) {
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        return; // the platform paints the background and applies the alpha
    }
    // The controls take the alpha themselves: the background is left clear beneath the ones
    // that cover it (the picture), or it would show through them twice.
    QRegion face(rect());
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
        const auto* label = qobject_cast<const QLabel*>(child);
        const bool picture = label != nullptr && !label->pixmap().isNull();
        if (child->isVisible() && (picture || child->autoFillBackground())) {
            face -= child->geometry();
        }
    }
    QPainter painter(this);
    painter.setClipRegion(face);
    painter.setOpacity(PaintedAlpha(this) / 255.0);
    painter.fillRect(rect(), palette().window());
}

void AboutDialog::PaintFirePixel(int x, int y, QRgb colour) {
    if (canvas_.devicePixelRatio() == 1.0) {
        reinterpret_cast<QRgb*>(canvas_.scanLine(y))[x] = colour;
        return;
    }
    // The device pixels that the window's pixel covers: whole ones, none shared with a
    // neighbour, all of one colour.
    const qreal scale = canvas_.devicePixelRatio();
    const int left = qRound(x * scale);
    const int right = qRound((x + 1) * scale);
    for (int row = qRound(y * scale), end = qRound((y + 1) * scale); row < end; ++row) {
        QRgb* const line = reinterpret_cast<QRgb*>(canvas_.scanLine(row));
        std::fill(line + left, line + right, colour);
    }
}

void AboutDialog::FitCanvasToScreen() {
    const qreal scale = devicePixelRatioF();
    if (!canvas_.isNull() && canvas_.devicePixelRatio() == scale) {
        return;
    }
    canvas_ = QImage(qCeil(width() * scale), qCeil(height() * scale),
                     QImage::Format_ARGB32_Premultiplied);
    canvas_.setDevicePixelRatio(scale);
    canvas_.fill(Qt::black);
    // What the strips showed: the last frame's values, one row below where they are stored.
    for (int i = FireFirstColumn; i <= FireLastColumn; ++i) {
        for (int j = FireFirstRow; j <= FireLastRow; ++j) {
            const FireRgb colour = FireColour(grids_.FireNow[FireCell(i, j + 1)]);
            const QRgb rgb = qRgb(colour.r, colour.g, colour.b);
            PaintFirePixel(FireLeftStripX(i), FireStripY(j), rgb);
            PaintFirePixel(FireRightStripX(i), FireStripY(j), rgb);
        }
    }
}

void AboutDialog::DrawFireFrame() {
    FitCanvasToScreen();
    PaintFirePixel(0, 0, qRgb(0, 0, 0));
    FireStep(grids_, random_, [this](int i, int j, FireRgb colour) {
        const QRgb rgb = qRgb(colour.r, colour.g, colour.b);
        const int y = FireStripY(j);
        PaintFirePixel(FireLeftStripX(i), y, rgb);
        PaintFirePixel(FireRightStripX(i), y, rgb);
    });
    ++framesDrawn_;
    if (frameHook_) {
        frameHook_();
    }
    // Painted and sent to the screen now, in the wake-up that computed it, rather than in a
    // repaint posted for a later turn of the event loop: the point's repaint paints the strips
    // marked before it too, and sends all three to the screen at once.
    fireLeft_->update();
    fireRight_->update();
    firePoint_->repaint();
}

void AboutDialog::StartFire() {
    QScreen* display = screen();
    double rate = display != nullptr ? display->refreshRate() : 0.0;
    if (!(rate >= 1.0 && rate <= 1000.0)) {
        rate = 60.0;
    }
    framePeriod_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    // A running animation goes on as it is: a second opening never starts another.
    if (!frameTimer_.isActive() && !framePending_) {
        nextFrameAt_ = std::chrono::steady_clock::now();
        frameTimer_.start(0);
    }
}

void AboutDialog::StopFire() {
    shown_ = false;
    frameTimer_.stop();
    framePending_ = false;
}

void AboutDialog::FireTick() {
    // Hiding runs between frames, in an event handler: test the state after the events ran.
    if (!shown_ || !isVisible()) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Keep the cadence of the display; after a stall, start it again from now.
    nextFrameAt_ =
        now - nextFrameAt_ > framePeriod_ ? now + framePeriod_ : nextFrameAt_ + framePeriod_;
    framePending_ = true;
    DrawFireFrame();
}

void AboutDialog::FramePainted() {
    if (!framePending_) {
        return;
    }
    framePending_ = false;
    ++framesShown_;
    if (!shown_ || !isVisible()) {
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        nextFrameAt_ - std::chrono::steady_clock::now());
    frameTimer_.start(std::max(wait, std::chrono::milliseconds{0}));
}

void AboutDialog::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) {
        StopFire();
    }
    QWidget::hideEvent(event);
}

void AboutDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close closes as Esc does, giving the main window back; the window
    // itself lives on for the next opening.
    event->ignore();
    if (shown_) {
        CloseAbout();
    }
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange && shown_ &&
        mainWindow_->isMinimized()) {
        KeepShown(mainWindow_);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == okButton_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CloseAbout();
        return true;
    }
    if ((watched == siteLink_ || watched == mailLink_) &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == siteLink_) {
                OpenHomePage();
            } else {
                OpenMailLink();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
