#include "ui/win32/picture/skin_picture.h"

#include "ui/logic/window_layout.h"
#include "ui/win32/picture/device_pixels.h"
#include "ui/win32/picture/ppm_pixels.h"
#include "ui/win32/picture/resource_bytes.h"

namespace quorvel::win32 {
namespace {

// A memory DC with one bitmap selected, put back on every path out.
class SelectedBitmap final {
public:
    explicit SelectedBitmap(HBITMAP bitmap)
        : dc_(::CreateCompatibleDC(nullptr)),
          old_(dc_ != nullptr ? ::SelectObject(dc_, bitmap) : nullptr) {}
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    ~SelectedBitmap() {
        if (dc_ != nullptr) {
            ::SelectObject(dc_, old_);
            ::DeleteDC(dc_);
        }
    }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

DibSection PictureOf(const wchar_t* name) {
    const auto pixels = PixelsFromPpm(ResourceBytes(name));
    return pixels ? DibSection(*pixels) : DibSection();
}

} // namespace

DibSection ScaledPicture(const DibSection& from, int width, int height) {
    DibSection to(width, height);
    if (!from.Valid() || !to.Valid()) {
        return DibSection();
    }
    {
        const SelectedBitmap source(from.Bitmap());
        const SelectedBitmap target(to.Bitmap());
        if (source.Dc() == nullptr || target.Dc() == nullptr) {
            return DibSection();
        }
        ::SetStretchBltMode(target.Dc(), HALFTONE);
        ::SetBrushOrgEx(target.Dc(), 0, 0, nullptr);
        ::StretchBlt(target.Dc(), 0, 0, width, height, source.Dc(), 0, 0, from.Width(),
                     from.Height(), SRCCOPY);
    }
    ::GdiFlush();
    return to;
}

DibSection LoadSkinPicture(UINT dpi) {
    const int width = TwipsToPixels(layout::WindowWidth, dpi);
    const int height = TwipsToPixels(static_cast<int>(layout::FoldedHeight), dpi);
    // From 150 % on the large picture is nearer; scaling it down stays sharp.
    DibSection picture = PictureOf(dpi * 2 >= BaseDpi * 3 ? SkinResource2x : SkinResource);
    if (!picture.Valid()) {
        picture = PictureOf(SkinResource);
    }
    if (!picture.Valid() || (picture.Width() == width && picture.Height() == height)) {
        return picture;
    }
    return ScaledPicture(picture, width, height);
}

} // namespace quorvel::win32
