/*
 * Fits the text of labels and check boxes into their controls through one shared routine. Fit
 * measures the caption against CaptionRoom again after each change and stops at the first remedy
 * that is enough. The CaptionRoom overloads supply what differs between the two control types.
 */
#include "ui/main/caption_fit.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace quorvel {
namespace {

constexpr double SmallestPoints = 6.0;
constexpr double PointStep = 0.25;

template <typename Captioned> int CaptionWidth(const Captioned* control) {
    return control->fontMetrics().horizontalAdvance(control->text());
}

template <typename Captioned> bool Fits(const Captioned* control) {
    return CaptionWidth(control) <= CaptionRoom(control);
}

template <typename Captioned> void Fit(Captioned* control, int widestPixels) {
    if (!Fits(control) && control->width() < widestPixels) {
        // The pixels the control spends around its text are kept: 100 wide with room for 80 and a
        // caption of 95 asks for 115.
        const int wanted = control->width() + CaptionWidth(control) - CaptionRoom(control);
        control->resize(std::min(wanted, widestPixels), control->height());
    }
    QFont font = control->font();
    // The next size is tested before it is taken: 6.25 points may go down to 6, but 6.1 stays.
    while (!Fits(control) && font.pointSizeF() - PointStep >= SmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - PointStep);
        control->setFont(font);
    }
    if (Fits(control)) {
        return;
    }
    // Taken before setText, after which the control holds only the shortened text.
    const QString whole = control->text();
    control->setText(
        control->fontMetrics().elidedText(whole, Qt::ElideRight, CaptionRoom(control)));
    control->setToolTip(whole);
    control->setAccessibleName(whole);
}

} // namespace

int CaptionRoom(const QLabel* label) {
    return label->contentsRect().width();
}

int CaptionRoom(const QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}

void FitCaption(QLabel* label, int widestPixels) {
    Fit(label, widestPixels);
}

void FitCaption(QCheckBox* box, int widestPixels) {
    Fit(box, widestPixels);
}

} // namespace quorvel
