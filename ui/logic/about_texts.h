#pragma once

#include "ui/logic/about_version.h"

#include <string>
#include <string_view>

namespace quorvel::about {

// The project's own addresses and lines, shown in the About window and opened by its links.
inline constexpr std::string_view HomePageAddress = "https://quorvel.example.org/";
inline constexpr std::string_view SiteAddress = "quorvel.example.org";
inline constexpr std::string_view ContactAddress = "hello@quorvel.example.org";
inline constexpr std::string_view AuthorLine = "\u00a9 2009 The Quorvel team";
inline constexpr std::string_view Caption = "About Quorvel";

// The mail link: the parts joined as they are, nothing encoded.
inline std::string MailLink() {
    std::string link = "mailto:";
    link += ContactAddress;
    link += "?Subject=";
    link += "Quorvel";
    return link;
}

} // namespace quorvel::about
