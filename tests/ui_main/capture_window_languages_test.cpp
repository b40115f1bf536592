// The window's texts in every language the program speaks, as built: every tool tip says what its
// control is for before its keys, and every caption fits its place whole, in the fonts the usual
// desktops hand the program.
#include "tests/ui_main/capture_window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace quorvel::test {
namespace {

// Russian, the language the texts are written in, and every translation built.
std::vector<QString> Languages() {
    std::vector<QString> languages = {QStringLiteral("ru")};
    const QDir built(QStringLiteral(QUORVEL_TRANSLATIONS_DIR));
    for (const QString& file : built.entryList({QStringLiteral("quorvel_*.qm")}, QDir::Files)) {
        languages.push_back(file.mid(8, file.size() - 11));
    }
    return languages;
}

// The application fonts of Debian's desktops that this machine has, at their sizes: the panel's
// captions take their family from it.
struct DesktopFont {
    const char* family;
    double points;
};
const DesktopFont DesktopFonts[] = {
    {"DejaVu Sans", 9}, {"DejaVu Sans", 10}, {"DejaVu Sans", 11}, {"Nimbus Sans", 10}};

class CaptureWindowLanguagesTest : public CaptureWindowTest {
protected:
    void StartIn(const QString& language) {
        translator_ = std::make_unique<QTranslator>();
        if (language != QLatin1String("ru")) {
            ASSERT_TRUE(translator_->load(QStringLiteral(QUORVEL_TRANSLATIONS_DIR "/quorvel_") +
                                          language + QStringLiteral(".qm")))
                << language.toStdString();
            QCoreApplication::installTranslator(translator_.get());
        }
        Start();
        QCoreApplication::removeTranslator(translator_.get());
        form_->EnsurePanel();
        form_->EnsureNotePad();
    }
    std::unique_ptr<QTranslator> translator_;
};

TEST_F(CaptureWindowLanguagesTest, EveryToolTipSaysWhatItsControlIsForThenItsKeys) {
    // "<what> (<keys>)", or a text without keys; never the keys alone.
    const QRegularExpression keysAlone(QStringLiteral("^\\s*\\([^)]*\\)\\s*$"));
    const QRegularExpression word(QStringLiteral("\\p{L}{2,}.*\\("));
    for (const QString& language : Languages()) {
        ASSERT_NO_FATAL_FAILURE(StartIn(language));
        int withKeys = 0;
        for (QWidget* control : form_->findChildren<QWidget*>()) {
            const QString tip = control->toolTip();
            if (tip.isEmpty()) {
                continue;
            }
            const std::string where =
                language.toStdString() + " " + control->objectName().toStdString();
            EXPECT_FALSE(keysAlone.match(tip).hasMatch()) << where << ": " << tip.toStdString();
            if (tip.endsWith(QLatin1Char(')'))) {
                ++withKeys;
                EXPECT_TRUE(word.match(tip).hasMatch()) << where << ": " << tip.toStdString();
            }
            // A screen reader reads the same text as the description.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr) << where;
            EXPECT_EQ(accessible->text(QAccessible::Description), tip) << where;
        }
        EXPECT_GE(withKeys, 14) << language.toStdString() << ": every shortcut shows its keys";
        form_.reset();
    }
}

// The room a caption has in its control, as the style lays the control out.
int CaptionRoom(QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    return static_cast<QLabel*>(control)->contentsRect().width();
}

QString CaptionOf(QWidget* control) {
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        return box->text();
    }
    return static_cast<QLabel*>(control)->text();
}

TEST_F(CaptureWindowLanguagesTest, EveryCaptionFitsWholeInEveryLanguageAndDesktopFont) {
    const QFont before = QApplication::font();
    for (const DesktopFont& desktop : DesktopFonts) {
        QFont font(QString::fromLatin1(desktop.family));
        font.setPointSizeF(desktop.points);
        QApplication::setFont(font);
        for (const QString& language : Languages()) {
            ASSERT_NO_FATAL_FAILURE(StartIn(language));
            for (const char* name :
                 {"panelHeading", "prefixLabel", "transparencyLabel", "saveFolderLabel",
                  "soundsBox", "topmostBox", "timeAndDateBox"}) {
                auto* control = Find<QWidget>(name);
                const QString caption = CaptionOf(control);
                const std::string where =
                    std::string(desktop.family) + " " + std::to_string(desktop.points) + " " +
                    language.toStdString() + " " + name + ": " + caption.toStdString();
                EXPECT_FALSE(caption.endsWith(QChar(0x2026))) << where;
                EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), CaptionRoom(control))
                    << where;
                // Inside the window, clear of the About picture beside the check boxes.
                EXPECT_LE(control->geometry().right(), form_->width() - 1) << where;
            }
            form_.reset();
        }
    }
    QApplication::setFont(before);
}

} // namespace
} // namespace quorvel::test
