#include "tests/support/case_name.h"
#include "tests/ui_main/form1_fixture.h"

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

// GoogleTest finds this overload through the argument's namespace and prints the object name for a
// parameter instead of its raw bytes.
void PrintTo(const AccessibleControl& control, std::ostream* out) {
    *out << control.objectName;
}

QAccessibleInterface* InterfaceOf(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// A class of its own, since the parameter interface is added to Form1Test while the plain TEST_F
// cases go on using the fixture without parameters.
class Form1ControlAccessibility : public Form1Test,
                                  public testing::WithParamInterface<AccessibleControl> {};

TEST_P(Form1ControlAccessibility, GivesItsRoleAndName) {
    Start();
    // Find builds the panel and the note pad when the name is not there yet, so rows need not
    // unfold anything first.
    auto* control = Find<QWidget>(GetParam().objectName);
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* accessible = InterfaceOf(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), GetParam().role);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    // A role alone does not make a control operable: a screen reader can press it only if it
    // offers the press action. Nine of the fifteen rows have the Button role and take this branch.
    if (GetParam().role == QAccessible::Button) {
        ASSERT_NE(accessible->actionInterface(), nullptr);
        EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Form1ControlAccessibility,
    testing::Values(
        AccessibleControl{"Image1", QAccessible::Button, "О программе"},
        AccessibleControl{"Image2", QAccessible::Button, "Закрыть"},
        AccessibleControl{"Image3", QAccessible::Button, "Настройки"},
        AccessibleControl{"Image4", QAccessible::Button, "Очистить имя"},
        AccessibleControl{"Image5", QAccessible::Button, "Вставить имя из буфера обмена"},
        AccessibleControl{"Image6", QAccessible::Button, "Сохранить"},
        AccessibleControl{"Image7", QAccessible::Button, "Домашняя страница"},
        AccessibleControl{"Image8", QAccessible::Button, "Блокнот"},
        AccessibleControl{"Check1", QAccessible::CheckBox, "Источник"},
        AccessibleControl{"Check2", QAccessible::CheckBox, "Папка"},
        AccessibleControl{"Text5", QAccessible::EditableText, "Имя файла"},
        AccessibleControl{"Text7", QAccessible::EditableText, "Префикс имени файла"},
        AccessibleControl{"Text6", QAccessible::EditableText, "Путь сохранения файлов"},
        AccessibleControl{"HScroll1", QAccessible::ScrollBar, "Прозрачность"},
        AccessibleControl{"Command1", QAccessible::Button, "Выбрать папку сохранения файлов"}),
    [](const auto& testInfo) { return std::string(testInfo.param.objectName); });

TEST_F(Form1Test, TheWindowIsAFrameNamedQuorvel) {
    Start();
    QAccessibleInterface* accessible = InterfaceOf(form_.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Quorvel"));
}

TEST_F(Form1Test, ThePressActionOfAPictureDoesWhatItsNameSays) {
    Start();
    QAccessibleInterface* clear = InterfaceOf(Find<QWidget>("Image4"));
    ASSERT_NE(clear, nullptr);
    clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Polls while running the event loop, for at most ten seconds, so a clearing that comes later
    // than the action's return still passes.
    QTRY_VERIFY_WITH_TIMEOUT(Text5()->text().isEmpty(), 10000);
}

// The alert itself reaches only a platform with a screen reader's bridge (the AT-SPI test); the
// text it carries is the window's description.
TEST_F(Form1Test, AFailedSaveDescribesItselfToScreenReaders) {
    // The fixture creates only the save and config folders, so "gone" does not exist and the save
    // has to fail.
    Start({{"PathSave", folder_.path() + "/gone/"}});
    // The description must start empty, or the last check could pass on a text that was there
    // before the save.
    EXPECT_TRUE(InterfaceOf(form_.get())->text(QAccessible::Description).isEmpty());
    QTest::keyClick(Text5(), Qt::Key_Return);
    EXPECT_EQ(beeper_.beeps, 1);
    EXPECT_FALSE(InterfaceOf(form_.get())->text(QAccessible::Description).isEmpty());
}

} // namespace
} // namespace quorvel::test
