#include "tests/ui_main/capture_window_fixture.h"
#include "ui/effects/twips.h"
#include "ui/logic/window_layout.h"

#include <QWidget>

#include <string>
#include <vector>

namespace quorvel::test {
namespace {

// Every control of the window, the panel's and the note pad built, lies where the layout table
// puts it, under the table's name.
TEST_F(CaptureWindowTest, EveryControlLiesWhereTheLayoutTablePutsIt) {
    Start();
    std::vector<layout::ControlPlace> places(layout::StripControls.begin(),
                                             layout::StripControls.end());
    places.insert(places.end(), layout::PanelControls.begin(), layout::PanelControls.end());
    places.push_back(layout::NotePad);
    for (const layout::ControlPlace& place : places) {
        const std::string name(place.name);
        const QWidget* control = Find<QWidget>(name.c_str());
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), TwipsRect(place.box)) << name;
        EXPECT_EQ(control->parentWidget(), form_.get()) << name;
    }
    EXPECT_EQ(form_->width(), TwipsToPixels(layout::WindowWidth));
    EXPECT_EQ(form_->height(), TwipsToPixels(layout::FoldedHeight));
}

} // namespace
} // namespace quorvel::test
