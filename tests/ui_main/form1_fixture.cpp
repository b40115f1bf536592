/*
 * Builds a main window over a temporary folder and scripted or recording services. A test first
 * adjusts members such as the skin list or the activation flag, then calls Start, which seeds the
 * settings file, creates the window and shows it. The control getters and Click work only after
 * that, as they search the created window.
 */
#include "tests/ui_main/form1_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

namespace quorvel::test {

// The settings path is built from folder_, which therefore has to stay declared before
// settingsFile_.
Form1Test::Form1Test() : settingsFile_(folder_.path() + "/config/Quorvel.conf") {
    ::mkdir((folder_.path() + "/config").c_str(), 0700);
    ::mkdir((folder_.path() + "/save").c_str(), 0700);
    clipboard_.text.utf8 = "captured text";
}

Form1Test::~Form1Test() = default;

void Form1Test::Start(const std::map<std::string, std::string>& stored) {
    {
        // The block ends the seeding store before the window's own store is opened on the same
        // file.
        QSettingsStore seed(QString::fromStdString(settingsFile_), QStringLiteral("Settings"));
        for (const auto& [key, value] : stored) {
            seed.Write(key, value);
        }
    }
    store_ = std::make_unique<QSettingsStore>(QString::fromStdString(settingsFile_),
                                              QStringLiteral("Settings"));
    Form1Services services{*store_,  clipboard_, clock_, files_,       beeper_,
                           process_, cues_,      urls_,  folderDialog_};
    Form1Start start{sourceText_, SaveFolder(), skinFiles_};
    // form_ is declared after the store and the services, so it is destroyed before them.
    form_ = std::make_unique<Form1>(std::move(services), std::move(start));
    if (!activateOnStart_) {
        // Set before the window is shown, because changing the flags of a visible window hides it.
        form_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    form_->Load();
    form_->ShowCentred();
    if (activateOnStart_) {
        // Makes the window active within Qt without relying on a window manager, so key and focus
        // tests can work.
        QApplication::setActiveWindow(form_.get());
    }
}

std::string Form1Test::Stored(const std::string& key) {
    // Reads through a second store on the settings file, not through the one the window was given.
    QSettingsStore reader(QString::fromStdString(settingsFile_), QStringLiteral("Settings"));
    return reader.Read(key);
}

QLineEdit* Form1Test::Text5() const {
    return Find<QLineEdit>("Text5");
}
QLineEdit* Form1Test::Text7() const {
    return Find<QLineEdit>("Text7");
}
QLineEdit* Form1Test::Text6() const {
    return Find<QLineEdit>("Text6");
}
QPlainTextEdit* Form1Test::Text8() const {
    return Find<QPlainTextEdit>("Text8");
}
QCheckBox* Form1Test::Check(const char* name) const {
    return Find<QCheckBox>(name);
}
QScrollBar* Form1Test::HScroll1() const {
    return Find<QScrollBar>("HScroll1");
}

void Form1Test::Click(const char* pictureName) {
    QWidget* picture = Find<QWidget>(pictureName);
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

} // namespace quorvel::test
