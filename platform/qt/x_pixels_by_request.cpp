#include "platform/qt/x_pixels_by_request.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorvel {
namespace {

// Read by Qt's xcb platform once, when it connects to the X server.
constexpr const char* NoSharedImages = "QT_XCB_NO_MITSHM";

} // namespace

XPixelsByRequest::XPixelsByRequest() {
    if (!qEnvironmentVariableIsSet(NoSharedImages)) {
        setHere_ = qputenv(NoSharedImages, QByteArrayLiteral("1"));
    }
}

XPixelsByRequest::~XPixelsByRequest() {
    if (setHere_) {
        qunsetenv(NoSharedImages);
    }
}

} // namespace quorvel
