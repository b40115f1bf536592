#include "ui/logic/opacity_bar.h"

#include <algorithm>

namespace quorvel {

int OpacityWithinBar(int alpha) {
    return std::clamp(alpha, ClearestAlpha, OpaqueAlpha);
}

int OpacityAfter(int alpha, OpacityBarAction action) {
    switch (action) {
    case OpacityBarAction::ArrowLeft:
        return OpacityWithinBar(alpha + 1);
    case OpacityBarAction::ArrowRight:
        return OpacityWithinBar(alpha - 1);
    case OpacityBarAction::TrackLeft:
        return OpacityWithinBar(alpha + OpacityPageStep);
    case OpacityBarAction::TrackRight:
        return OpacityWithinBar(alpha - OpacityPageStep);
    case OpacityBarAction::LeftEnd:
        return OpaqueAlpha;
    case OpacityBarAction::RightEnd:
        return ClearestAlpha;
    }
    return OpacityWithinBar(alpha);
}

int OpacityAfterWheel(int alpha, int notches, int linesPerNotch) {
    // Kept in range before the multiplication, so no wheel can overflow it.
    const long steps = static_cast<long>(std::clamp(notches, -OpaqueAlpha, OpaqueAlpha)) *
                       std::clamp(linesPerNotch, 1, OpaqueAlpha);
    return static_cast<int>(std::clamp<long>(alpha + steps, ClearestAlpha, OpaqueAlpha));
}

} // namespace quorvel
