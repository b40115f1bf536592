#pragma once

class QPixmap;
class QWidget;

namespace quorvel {

// Paints the capture window's face: the skin at its own size from the top-left corner, the frame
// of the unfolded area, the focus ring, and where the window draws its own alpha, the alpha.
void PaintWindowFace(QWidget& window, const QPixmap& skin);

} // namespace quorvel
