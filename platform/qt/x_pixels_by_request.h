#pragma once

namespace quorvel {

// Held across the construction of the QApplication: Qt's X backing store then sends a window's
// changed pixels inside its requests instead of through a shared memory segment. The shared
// segment costs a round trip to the X server before every repaint of a region painted since the
// last one (the server may still be reading it), which wakes the UI thread and Qt's X event
// thread at every frame of the About window's fire; the program's windows are small, so
// sending their pixels costs less. A choice the user made in the environment stays as it is,
// and the setting is taken back when the guard goes, so programs started later do not inherit it.
class XPixelsByRequest final {
public:
    XPixelsByRequest();
    ~XPixelsByRequest();
    XPixelsByRequest(const XPixelsByRequest&) = delete;
    XPixelsByRequest& operator=(const XPixelsByRequest&) = delete;

private:
    bool setHere_ = false;
};

} // namespace quorvel
