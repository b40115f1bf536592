#include "tests/about/about_fixture.h"
#include "ui/about/fire_layer.h"
#include "ui/logic/about_texts.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>

// Readable rectangles in failure messages.
void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace quorvel::test {
namespace {

// The window itself is the application's active window (a transient window's QWindow counts as
// active whenever its owner is, so QTest's wait would not tell the two apart).
bool BecomesActive(QWidget* window) {
    // Runs the event loop while waiting and returns false once qWaitFor's default timeout has
    // passed, so callers must check the result.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Where each control sits, in pixels of its parent (15 twips to a pixel).
struct PlaceCase {
    const char* name;
    const char* parent;
    // Relative to the parent, not the window: Label1 at 4,11 inside Frame1 at 4,84 lies at 8,95 in
    // the window.
    QRect geometry;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside PlaceCase; without it
// a failure would print raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutDialogPlaceTest : public AboutFixture, public testing::WithParamInterface<PlaceCase> {};

TEST_P(AboutDialogPlaceTest, SitsWhereTheLayoutPutsIt) {
    auto* widget = control<QWidget>(GetParam().name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(GetParam().parent));
    EXPECT_EQ(widget->geometry(), GetParam().geometry);
}

INSTANTIATE_TEST_SUITE_P(Layout, AboutDialogPlaceTest,
                         testing::Values(PlaceCase{"picture", "AboutDialog", {4, 4, 204, 80}},
                                         PlaceCase{"versionFrame", "AboutDialog", {4, 84, 205, 29}},
                                         PlaceCase{"versionLine", "versionFrame", {4, 11, 197, 13}},
                                         PlaceCase{"authorFrame", "AboutDialog", {4, 108, 205, 29}},
                                         PlaceCase{"authorLine", "authorFrame", {4, 11, 197, 13}},
                                         PlaceCase{"linksFrame", "AboutDialog", {4, 132, 205, 41}},
                                         PlaceCase{"siteLink", "linksFrame", {4, 9, 197, 13}},
                                         PlaceCase{"mailLink", "linksFrame", {4, 24, 197, 13}},
                                         PlaceCase{"okButton", "AboutDialog", {68, 177, 77, 21}}),
                         [](const testing::TestParamInfo<PlaceCase>& test_info) {
                             return test_info.param.name;
                         });

using AboutDialogTest = AboutFixture;

TEST_F(AboutDialogTest, IsAFixedTopmostToolWindowWithAClosingTitleBarOnly) {
    AboutDialog& about = form();
    EXPECT_EQ(about.objectName(), QStringLiteral("AboutDialog"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Quorvel"));
    EXPECT_EQ(about.minimumSize(), QSize(213, 200));
    EXPECT_EQ(about.maximumSize(), QSize(213, 200));
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The close button named, so window managers offer nothing else (no minimise, no maximise);
    // the toolkit adds the system menu that a close button comes with.
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(about.isVisible()) << "made hidden";
}

TEST_F(AboutDialogTest, ShowsThePictureAndTheTexts) {
    const QPixmap picture = control<QLabel>("picture")->pixmap();
    EXPECT_EQ(picture.size(), QSize(204, 80));
    EXPECT_EQ(control<QLabel>("versionLine")->text(),
              QStringLiteral("Quorvel v2.0 (b 11.11.2009)"));
    EXPECT_EQ(control<QLabel>("authorLine")->text(), QString::fromUtf8(about::AuthorLine.data()));
    EXPECT_EQ(control<QLabel>("siteLink")->text(), QStringLiteral("quorvel.example.org"));
    EXPECT_EQ(control<QLabel>("mailLink")->text(), QStringLiteral("hello@quorvel.example.org"));
    EXPECT_EQ(control<QPushButton>("okButton")->text(), QStringLiteral("OK"));
    for (const char* name : {"versionLine", "authorLine", "siteLink", "mailLink"}) {
        auto* label = control<QLabel>(name);
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter)) << name;
        EXPECT_EQ(label->font().pointSizeF(), 8.25) << name;
        EXPECT_EQ(label->font().underline(), std::string_view(name) == "siteLink") << name;
    }
    EXPECT_FALSE(control<QFrame>("authorFrame")->isEnabled());
    EXPECT_TRUE(control<QFrame>("versionFrame")->isEnabled());
}

TEST_F(AboutDialogTest, OnlyOkTakesTheFocus) {
    for (QWidget* widget : form().findChildren<QWidget*>()) {
        const bool isOk = widget->objectName() == QStringLiteral("okButton");
        EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, isOk) << widget->objectName().toStdString();
    }
    form().OpenOver(255);
    ASSERT_TRUE(BecomesActive(&form()));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>("okButton"));
}

TEST_F(AboutDialogTest, OpeningDisablesTheMainWindowAndOkGivesItBack) {
    form().OpenOver(255);
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(main_.isEnabled());
    EXPECT_TRUE(form().isEnabled()) << "the About window is not the main window's child";
    ASSERT_TRUE(BecomesActive(&form()));

    QTest::mouseClick(control<QPushButton>("okButton"), Qt::LeftButton);
    EXPECT_EQ(cues_, std::vector<std::string>{"102"});
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(main_.isEnabled());
    EXPECT_TRUE(BecomesActive(&main_));
    EXPECT_TRUE(about_.Created()) << "hidden, not destroyed";
}

// What a key on the focused "OK" does.
struct KeyCase {
    const char* name;
    Qt::Key key;
    bool closes;
    // Kept apart from closes because Escape closes the window without a sound.
    bool cue;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class AboutDialogKeyTest : public AboutFixture, public testing::WithParamInterface<KeyCase> {};

TEST_P(AboutDialogKeyTest, OnOk) {
    form().OpenOver(255);
    ASSERT_TRUE(BecomesActive(&form()));
    QTest::keyClick(control<QPushButton>("okButton"), GetParam().key);
    EXPECT_EQ(form().isVisible(), !GetParam().closes);
    EXPECT_EQ(main_.isEnabled(), GetParam().closes);
    EXPECT_EQ(cues_.size(), GetParam().cue ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutDialogKeyTest,
                         testing::Values(KeyCase{"Escape", Qt::Key_Escape, true, false},
                                         KeyCase{"Return", Qt::Key_Return, true, true},
                                         KeyCase{"Space", Qt::Key_Space, true, true},
                                         KeyCase{"Letter", Qt::Key_A, false, false}),
                         [](const testing::TestParamInfo<KeyCase>& test_info) {
                             return test_info.param.name;
                         });

TEST_F(AboutDialogTest, TakesTheOpacityAtEveryOpening) {
    for (int alpha : {32, 200, 255, 33}) {
        form().OpenOver(alpha);
        EXPECT_DOUBLE_EQ(form().windowOpacity(), alpha / 255.0) << alpha;
        form().CloseAbout();
    }
}

TEST_F(AboutDialogTest, ASecondOpeningShowsTheSameWindowWhereTheUserLeftIt) {
    AboutDialog* first = &form();
    form().OpenOver(255);
    const QPoint centred = form().pos();
    const QPoint moved = centred + QPoint(37, -21);
    form().move(moved);
    form().CloseAbout();

    form().OpenOver(255);
    EXPECT_EQ(&form(), first);
    EXPECT_EQ(form().pos(), moved) << "not centred again";
}

TEST_F(AboutDialogTest, IsMadeCentredOnTheScreen) {
    const QRect screen = main_.screen()->availableGeometry();
    const QRect placed(form().pos(), form().size());
    EXPECT_LE(std::abs(placed.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - screen.center().y()), 1);
}

TEST_F(AboutDialogTest, TheHomePageBeforeAnyOpeningMakesTheWindowHidden) {
    EXPECT_FALSE(about_.Created());
    form().OpenHomePage();
    EXPECT_TRUE(about_.Created());
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(main_.isEnabled());
    EXPECT_EQ(opener_.opened, std::vector<std::string>{"https://quorvel.example.org/"});
    EXPECT_EQ(form().FramesDrawn(), 0u);
}

TEST_F(AboutDialogTest, TheLinksOpenTheHomePageAndTheMailMessage) {
    form().OpenOver(255);
    QTest::mouseClick(control<QLabel>("siteLink"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>("mailLink"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>("versionLine"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>("siteLink"), Qt::RightButton);
    EXPECT_EQ(opener_.opened, (std::vector<std::string>{
                                  "https://quorvel.example.org/",
                                  "mailto:hello@quorvel.example.org?Subject=Quorvel",
                              }));
    EXPECT_EQ(about::MailLink(), "mailto:hello@quorvel.example.org?Subject=Quorvel");
}

TEST_F(AboutDialogTest, TheWindowManagersCloseClosesAsEscDoes) {
    form().OpenOver(255);
    EXPECT_FALSE(main_.isEnabled());
    EXPECT_FALSE(form().close()) << "kept for the next opening";
    EXPECT_FALSE(form().isVisible());
    EXPECT_TRUE(main_.isEnabled());
    EXPECT_TRUE(cues_.empty()) << "no cue, as for Esc";
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

// Closing gives the focus to the control named at the opening, not to the one that had it.
TEST_F(AboutFixture, ClosingGivesTheFocusToTheNamedControlOfTheMainWindow) {
    auto* nameBox = new QLineEdit(&main_);
    auto* other = new QLineEdit(&main_);
    nameBox->show();
    other->show();
    other->setFocus();
    form().OpenOver(255, nameBox);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form(); }));
    QTest::keyClick(control<QPushButton>("okButton"), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &main_; }));
    EXPECT_EQ(QApplication::focusWidget(), nameBox);
}

TEST_F(AboutFixture, AMinimisedAboutWindowComesBackWhileOpen) {
    form().OpenOver(255);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form(); }));
    // Adding the bit keeps the window's other states as they were.
    form().setWindowState(form().windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().isMinimized() && form().isVisible(); }));
    // While About is open, the main window is brought back from minimising too.
    main_.setWindowState(main_.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !main_.isMinimized(); }));
    form().CloseAbout();
    main_.setWindowState(main_.windowState() | Qt::WindowMinimized);
    // No change is expected, so there is no condition to wait for; the pause gives an unwanted
    // restore time to happen.
    QTest::qWait(50);
    EXPECT_TRUE(main_.isMinimized()) << "once About is closed, minimising is the user's own";
    main_.setWindowState(Qt::WindowNoState);
}

} // namespace
} // namespace quorvel::test

namespace quorvel::test {
namespace {

// The flames are decoration: a screen reader is told to pass over them, not given an unnamed
// filler for each.
TEST_F(AboutFixture, ScreenReadersPassOverTheFlames) {
    form().OpenOver(255);
    ASSERT_TRUE(WaitForFrames(1));
    const QList<FireLayer*> layers = form().findChildren<FireLayer*>();
    // Without this count an empty list would let the loop below pass with nothing checked.
    ASSERT_EQ(layers.size(), 3) << "the point and the two flames";
    for (FireLayer* layer : layers) {
        // Qt keeps ownership of the interface, so the test does not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(layer);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().invisible) << layer->objectName().toStdString();
        EXPECT_FALSE(accessible->state().focusable) << layer->objectName().toStdString();
        // Client is the role Qt gives a plain widget, so another role shows that the layer has a
        // description of its own.
        EXPECT_NE(accessible->role(), QAccessible::Client) << layer->objectName().toStdString();
    }
}

} // namespace
} // namespace quorvel::test
