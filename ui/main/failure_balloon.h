#pragma once

#include <QLabel>

#include <chrono>

class QMouseEvent;
class QTimer;

namespace quorvel {

// A few seconds of words below a control of the window: why a save failed, or that a note was
// cut. It is a window of its own beside the main one, so the main window neither moves nor
// grows, and it never takes the focus: typing goes on where it was. Screen readers hear it as an
// alert.
class FailureBalloon final : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultShowTime{8000};

    explicit FailureBalloon(QWidget* owner);

    // Shows `words` below `anchor` (above it where the screen ends) for the show time; a balloon
    // shown already takes the new words and starts its time again.
    void ShowBelow(QWidget* anchor, const QString& words);
    void SetShowTime(std::chrono::milliseconds time);

protected:
    // A click on the words puts them away: they may lie over the window's buttons.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PlaceBelow(const QWidget* anchor);

    QTimer* hideTimer_;
};

} // namespace quorvel
