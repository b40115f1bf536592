#pragma once

#include <QString>

namespace quorvel::resources {

// Where the built-in pictures and sounds sit in the program's resources.
inline QString SkinPath() {
    return QStringLiteral(":/skin/skin.jpg");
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

// The built-in pictures' formats, as the image reader names them.
inline constexpr char SkinFormat[] = "jpeg";
inline constexpr char IconFormat[] = "png";
inline constexpr char AboutPictureFormat[] = "jpeg";

// The sizes of the program's icon.
inline constexpr int IconSizes[] = {48, 32, 24, 16};

} // namespace quorvel::resources
