#pragma once

#include <string>

namespace quorvel {

// Hands an address (a web page, a mailto: link) to the desktop; the outcome is not reported.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};

} // namespace quorvel
