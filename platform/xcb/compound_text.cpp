#include "platform/xcb/compound_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace quorvel {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct StringListFreer {
    void operator()(char** list) const { XFreeStringList(list); }
};

} // namespace

std::optional<std::string> CompoundTextToUtf8(std::string compound) {
    if (compound.empty()) {
        return std::string();
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(compound.data());
    property.encoding = XInternAtom(display.get(), "COMPOUND_TEXT", False);
    property.format = 8;
    property.nitems = compound.size();
    char** raw = nullptr;
    int count = 0;
    // A positive result counts characters that had no conversion and were replaced.
    const int result = Xutf8TextPropertyToTextList(display.get(), &property, &raw, &count);
    const std::unique_ptr<char*, StringListFreer> list(raw);
    if (result != Success || !list) {
        return std::nullopt;
    }
    // The text's NUL bytes separate the list's elements; they join up again here.
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            utf8.push_back('\0');
        }
        utf8.append(list.get()[i]);
    }
    return utf8;
}

} // namespace quorvel
