/*
 * Draws two words onto the skin image, each on its own baseline but from one shared left edge and
 * cut to the same room.
 */
#include "ui/main/skin_words.h"

#include "ui/logic/window_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {
namespace {

constexpr qreal WordsLeft = layout::skin_words::Left;
constexpr qreal WordsRoom = layout::skin_words::Room;
constexpr qreal SourceBaseline = layout::skin_words::SourceBaseline;
constexpr qreal FolderBaseline = layout::skin_words::FolderBaseline;

} // namespace

void DrawSkinWords(QImage& skin, const QString& sourceWord, const QString& folderWord) {
    QPainter painter(&skin);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not vary with the font DPI, so the words keep their proportion to the
    // skin.
    font.setPixelSize(layout::skin_words::PixelSize);
    painter.setFont(font);
    painter.setPen(QColor(0xe6, 0xe9, 0xef));
    const QFontMetricsF metrics(font, &skin);
    const auto word = [&](const QString& text, qreal baseline) {
        // The point is the left end of the text's baseline, not its top corner.
        painter.drawText(QPointF(WordsLeft, baseline),
                         metrics.elidedText(text, Qt::ElideRight, WordsRoom));
    };
    word(sourceWord, SourceBaseline);
    word(folderWord, FolderBaseline);
}

} // namespace quorvel
