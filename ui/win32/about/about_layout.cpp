/*
 * Turns the layout table's boxes, given in twips, into the About window's device-pixel rectangles
 * at one DPI. Lines and links are placed relative to the frame that holds them, so the frames are
 * converted first and lend their corners. No window or device is asked: the places follow from the
 * table and the two arguments alone.
 */
#include "ui/win32/about/about_layout.h"

#include "ui/logic/window_layout.h"
#include "ui/win32/picture/device_pixels.h"

namespace quorvel::win32 {
namespace {

constexpr double FontPoints = 8.25;

RECT Inside(const RECT& frame, const layout::TwipsBox& box, UINT dpi) {
    RECT place = TwipsRect(box, dpi);
    ::OffsetRect(&place, frame.left, frame.top);
    return place;
}

// Only the top edge moves, by a whole number of pixels: a line height of 13 lowers it by 6, and 0
// leaves the frame as it was.
RECT EtchedBox(RECT frame, int lineHeight) {
    frame.top += lineHeight / 2;
    return frame;
}

} // namespace

AboutPlaces AboutPlacesAt(UINT dpi, int lineHeight) {
    namespace about = layout::about;
    const RECT versionFrame = TwipsRect(about::VersionFrame.box, dpi);
    const RECT authorFrame = TwipsRect(about::AuthorFrame.box, dpi);
    const RECT linksFrame = TwipsRect(about::LinksFrame.box, dpi);
    AboutPlaces places;
    places.client = TwipsRect(about::Window, dpi);
    places.picture = TwipsRect(about::Picture.box, dpi);
    places.versionLine = Inside(versionFrame, about::VersionLine.box, dpi);
    places.authorLine = Inside(authorFrame, about::AuthorLine.box, dpi);
    places.siteLink = Inside(linksFrame, about::SiteLink.box, dpi);
    places.mailLink = Inside(linksFrame, about::MailLink.box, dpi);
    places.okButton = TwipsRect(about::OkButton.box, dpi);
    places.versionFrame = EtchedBox(versionFrame, lineHeight);
    places.authorFrame = EtchedBox(authorFrame, lineHeight);
    places.linksFrame = EtchedBox(linksFrame, lineHeight);
    places.fontHeight = PointsToFontHeight(FontPoints, dpi);
    return places;
}

} // namespace quorvel::win32
