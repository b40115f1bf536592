#include "tests/support/case_name.h"
#include "tests/ui_main/capture_window_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTranslator>

namespace quorvel::test {
namespace {

struct Caption {
    const char* objectName;
    const char* text;
};

void PrintTo(const Caption& caption, std::ostream* out) {
    *out << caption.objectName;
}

QString CaptionOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    return qobject_cast<QAbstractButton*>(control)->text();
}

const Caption Captions[] = {
    {"panelHeading", "Настройки:"},
    {"prefixLabel", "Префикс имени файла"},
    {"transparencyLabel", "Прозрачность"},
    {"saveFolderLabel", "Путь сохранения файлов"},
    {"soundsBox", "Звуки"},
    {"topmostBox", "Поверх всех окон"},
    {"timeAndDateBox", "Вставлять время и дату"},
};

class CaptureWindowCaptionTest : public CaptureWindowTest,
                                 public testing::WithParamInterface<Caption> {};

// Without a translation the captions are the Russian texts exactly: none is cut to fit.
TEST_P(CaptureWindowCaptionTest, ShowsItsRussianTextWhole) {
    Start();
    auto* control = Find<QWidget>(GetParam().objectName);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(CaptionOf(control), QString::fromUtf8(GetParam().text));
}

// Every text of the window translated into one far too long for any place, even at the
// smallest size a caption is given.
const QString TooLong = QStringLiteral(" and a translation far too long").repeated(3);

class LongTranslation final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override {
        return QString::fromUtf8(source) + TooLong;
    }
};

TEST_P(CaptureWindowCaptionTest, ATranslationTooLongIsCutWithTheWholeTextInTheToolTip) {
    LongTranslation translation;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translation));
    Start();
    QCoreApplication::removeTranslator(&translation);
    auto* control = Find<QWidget>(GetParam().objectName);
    ASSERT_NE(control, nullptr);
    const QString whole = QString::fromUtf8(GetParam().text) + TooLong;
    EXPECT_TRUE(CaptionOf(control).endsWith(QChar(0x2026))) << CaptionOf(control).toStdString();
    // A control with a shortcut names its keys after the text.
    EXPECT_TRUE(control->toolTip().startsWith(whole)) << control->toolTip().toStdString();
    EXPECT_EQ(control->accessibleName(), whole);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptureWindowCaptionTest, testing::ValuesIn(Captions),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.objectName);
                         });

} // namespace
} // namespace quorvel::test
