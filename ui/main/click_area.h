#pragma once

#include <QPixmap>
#include <QWidget>

namespace quorvel {

// An invisible area over a picture of the skin; only its clicks count. A click is a press and a
// release of the left button inside the area.
class ClickArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent);
    // Most areas lie over the skin's own drawing; the About picture brings its own.
    void setPicture(const QPixmap& picture);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    QPixmap picture_;
};

} // namespace quorvel
