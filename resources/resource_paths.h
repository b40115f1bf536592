#pragma once

#include <QFile>
#include <QString>

namespace quorvel::resources {

// Where the built-in pictures and sounds sit in the program's resources.
inline QString SkinPath() {
    return QStringLiteral(":/skin/skin.ppm");
}
inline QString IconPath(int size) {
    return QStringLiteral(":/icon/quorvel-%1.png").arg(size);
}
inline QString AboutPicturePath() {
    return QStringLiteral(":/about/about.jpg");
}
// The cues by their names "101" and "102".
inline QString CuePath(const QString& name) {
    return QStringLiteral(":/sounds/%1.wav").arg(name);
}

// The built-in pictures' formats, as the image reader names them. The start-up pictures are ones
// QtGui reads itself, so no image plugin is loaded before the window shows; the skin is raw
// pixels (PPM), as it is decoded before the first paint and a PNG's decoding costs several times
// more.
inline constexpr char SkinFormat[] = "ppm";
inline constexpr char IconFormat[] = "png";
inline constexpr char AboutPictureFormat[] = "jpeg";

// The sharp picture for a screen of `ratio` device pixels to a pixel: the "@2x" one beside
// `path` from 1.5 on (loaded, it carries its ratio of 2), the path itself below.
inline QString AtScale(const QString& path, double ratio) {
    if (ratio < 1.5) {
        return path;
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString twice = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
    return QFile::exists(twice) ? twice : path;
}

// The sizes of the program's icon.
inline constexpr int IconSizes[] = {48, 32, 24, 16};

} // namespace quorvel::resources
