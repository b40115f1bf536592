#include "tests/ui_win32/rect_text.h"
#include "ui/win32/about/about_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::win32 {
namespace {

using test::SameRect;
using test::Text;

// --- The places at a DPI, below the window ---

struct PlacesCase {
    UINT dpi;
    int lineHeight;
    RECT client;
    RECT picture;
    RECT okButton;
    RECT siteLink; // inside the links frame, so the frame's place is added
    RECT linksFrame;
    int fontHeight;
};

class AboutPlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(AboutPlaces, ScaleTheTwipsOfTheTableToTheDpi) {
    const PlacesCase& row = GetParam();
    const auto places = AboutPlacesAt(row.dpi, row.lineHeight);
    EXPECT_TRUE(SameRect(places.client, row.client)) << Text(places.client);
    EXPECT_TRUE(SameRect(places.picture, row.picture)) << Text(places.picture);
    EXPECT_TRUE(SameRect(places.okButton, row.okButton)) << Text(places.okButton);
    EXPECT_TRUE(SameRect(places.siteLink, row.siteLink)) << Text(places.siteLink);
    EXPECT_TRUE(SameRect(places.linksFrame, row.linksFrame)) << Text(places.linksFrame);
    EXPECT_EQ(places.fontHeight, row.fontHeight);
}

// At 96 DPI the window's own pixels: a client area of 213 x 200, the picture over 4 to 207 and
// 4 to 83, the links frame at 1980 twips with its box half a 13-pixel line lower.
INSTANTIATE_TEST_SUITE_P(Dpis, AboutPlaces,
                         testing::Values(PlacesCase{96,
                                                    13,
                                                    {0, 0, 213, 200},
                                                    {4, 4, 208, 84},
                                                    {68, 177, 145, 198},
                                                    {8, 141, 205, 154},
                                                    {4, 138, 209, 173},
                                                    -11},
                                         PlacesCase{120,
                                                    16,
                                                    {0, 0, 266, 250},
                                                    {5, 5, 260, 105},
                                                    {85, 221, 181, 247},
                                                    {10, 176, 256, 192},
                                                    {5, 173, 261, 216},
                                                    -14},
                                         PlacesCase{144,
                                                    20,
                                                    {0, 0, 320, 300},
                                                    {6, 6, 312, 126},
                                                    {102, 266, 218, 298},
                                                    {12, 211, 308, 231},
                                                    {6, 208, 314, 260},
                                                    -17},
                                         PlacesCase{192,
                                                    26,
                                                    {0, 0, 426, 400},
                                                    {8, 8, 416, 168},
                                                    {136, 354, 290, 396},
                                                    {16, 281, 410, 307},
                                                    {8, 277, 418, 346},
                                                    -22}),
                         [](const auto& row) { return "Dpi" + std::to_string(row.param.dpi); });

} // namespace
} // namespace quorvel::win32
