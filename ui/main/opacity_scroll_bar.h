#pragma once

#include <QScrollBar>

namespace quorvel {

// The transparency bar: its value is the opacity itself, 32 to 255, with 255 at the left end,
// so screen readers are given the opacity. The keys move the thumb the way their arrows point:
// Left and Up towards 255 by one, Right and Down towards 32; the Page keys by the page step,
// Home and End to the ends.
class OpacityScrollBar final : public QScrollBar {
public:
    explicit OpacityScrollBar(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quorvel
