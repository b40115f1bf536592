#include "tests/support/case_name.h"
#include "tests/ui_main/capture_window_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

namespace quorvel::test {
namespace {

struct AccessibleControl {
    const char* objectName;
    QAccessible::Role role;
    const char* name; // in the program's Russian
};

void PrintTo(const AccessibleControl& control, std::ostream* out) {
    *out << control.objectName;
}

QAccessibleInterface* InterfaceOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

class CaptureWindowControlAccessibility : public CaptureWindowTest,
                                          public testing::WithParamInterface<AccessibleControl> {};

TEST_P(CaptureWindowControlAccessibility, GivesItsRoleAndName) {
    Start();
    auto* control = Find<QWidget>(GetParam().objectName);
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* accessible = InterfaceOf(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), GetParam().role);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    if (GetParam().role == QAccessible::Button) {
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, CaptureWindowControlAccessibility,
    testing::Values(
        AccessibleControl{"aboutButton", QAccessible::Button, "О программе"},
        AccessibleControl{"closeButton", QAccessible::Button, "Закрыть"},
        AccessibleControl{"settingsButton", QAccessible::Button, "Настройки"},
        AccessibleControl{"clearNameButton", QAccessible::Button, "Очистить имя"},
        AccessibleControl{"pasteNameButton", QAccessible::Button, "Вставить имя из буфера обмена"},
        AccessibleControl{"saveButton", QAccessible::Button, "Сохранить"},
        AccessibleControl{"homePageButton", QAccessible::Button, "Домашняя страница"},
        AccessibleControl{"notePadButton", QAccessible::Button, "Блокнот"},
        AccessibleControl{"sourceOption", QAccessible::CheckBox, "Источник"},
        AccessibleControl{"folderModeBox", QAccessible::CheckBox, "Папка"},
        AccessibleControl{"nameBox", QAccessible::EditableText, "Имя файла"},
        AccessibleControl{"prefixBox", QAccessible::EditableText, "Префикс имени файла"},
        AccessibleControl{"saveFolderBox", QAccessible::EditableText, "Путь сохранения файлов"},
        AccessibleControl{"transparencyBar", QAccessible::ScrollBar, "Прозрачность"},
        AccessibleControl{"saveFolderButton", QAccessible::Button,
                          "Выбрать папку сохранения файлов"}),
    [](const auto& testInfo) { return std::string(testInfo.param.objectName); });

TEST_F(CaptureWindowTest, TheWindowIsAFrameNamedQuorvel) {
    Start();
    QAccessibleInterface* accessible = InterfaceOf(form_.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Quorvel"));
}

TEST_F(CaptureWindowTest, ThePressActionOfAPictureDoesWhatItsNameSays) {
    Start();
    QAccessibleInterface* clear = InterfaceOf(Find<QWidget>("clearNameButton"));
    ASSERT_NE(clear, nullptr);
    clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(NameBox()->text().isEmpty(), 10000);
}

// The alert itself reaches only a platform with a screen reader's bridge (the AT-SPI test); the
// text it carries is the window's description.
TEST_F(CaptureWindowTest, AFailedSaveDescribesItselfToScreenReaders) {
    Start({{"PathSave", folder_.path() + "/gone/"}});
    EXPECT_TRUE(InterfaceOf(form_.get())->text(QAccessible::Description).isEmpty());
    QTest::keyClick(NameBox(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_FALSE(InterfaceOf(form_.get())->text(QAccessible::Description).isEmpty());
}

} // namespace
} // namespace quorvel::test
