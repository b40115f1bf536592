#pragma once

#include "ui/logic/window_layout.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <cmath>

namespace quorvel {

// The layout table's twips on the screen: 15 to a logical pixel.
inline constexpr double TwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

inline QRect TwipsRect(const layout::TwipsBox& box) {
    return TwipsRect(box.left, box.top, box.width, box.height);
}

// Names the control as the layout table does and puts it at its place there.
template <typename Widget> Widget* Place(Widget* widget, const layout::ControlPlace& place) {
    widget->setObjectName(
        QString::fromUtf8(place.name.data(), static_cast<qsizetype>(place.name.size())));
    widget->setGeometry(TwipsRect(place.box));
    return widget;
}

} // namespace quorvel
