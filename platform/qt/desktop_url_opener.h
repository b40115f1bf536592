#pragma once

#include "platform/url_opener.h"

namespace quorvel {

// Hands the address to the desktop's handler for its scheme (the browser, the mail program).
class DesktopUrlOpener final : public UrlOpener {
public:
    void Open(const std::string& url) override;
};

} // namespace quorvel
