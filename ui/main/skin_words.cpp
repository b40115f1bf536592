#include "ui/main/skin_words.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {
namespace {

// Where the skin leaves room for the words, in the skin's pixels: from beside the boxes to the
// home page's question mark.
constexpr qreal WordsLeft = 177.0;
constexpr qreal WordsRoom = 64.0;
constexpr qreal SourceBaseline = 57.5;
constexpr qreal FolderBaseline = 76.5;

} // namespace

void DrawSkinWords(QImage& skin, const QString& sourceWord, const QString& folderWord) {
    QPainter painter(&skin);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(0xe6, 0xe9, 0xef));
    const QFontMetricsF metrics(font, &skin);
    const auto word = [&](const QString& text, qreal baseline) {
        painter.drawText(QPointF(WordsLeft, baseline),
                         metrics.elidedText(text, Qt::ElideRight, WordsRoom));
    };
    word(sourceWord, SourceBaseline);
    word(folderWord, FolderBaseline);
}

} // namespace quorvel
