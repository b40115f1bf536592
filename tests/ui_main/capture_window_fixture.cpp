/*
 * Builds a real CaptureWindow over a temporary folder, with scripted or recording doubles for
 * services such as the clipboard, clock and sound. Start() seeds the settings file, opens the
 * window's own store on it, then loads and shows the window, so a test sets clipboard_ or
 * activateOnStart_ before that call if start-up is to see them. Stored() reads settings back
 * through a store of its own.
 */
#include "tests/ui_main/capture_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

namespace quorvel::test {

// folder_ is declared before settingsFile_, so it already exists when the path is built from it.
CaptureWindowTest::CaptureWindowTest() : settingsFile_(folder_.path() + "/config/Quorvel.conf") {
    ::mkdir((folder_.path() + "/config").c_str(), 0700);
    ::mkdir((folder_.path() + "/save").c_str(), 0700);
    clipboard_.text.utf8 = "captured text";
}

CaptureWindowTest::~CaptureWindowTest() = default;

void CaptureWindowTest::Start(const std::map<std::string, std::string>& stored) {
    {
        // The inner scope ends this store before store_ opens the same file. An empty map writes
        // no value.
        QSettingsStore seed(QString::fromStdString(settingsFile_), QStringLiteral("Settings"));
        for (const auto& [key, value] : stored) {
            seed.Write(key, value);
        }
    }
    store_ = std::make_unique<QSettingsStore>(QString::fromStdString(settingsFile_),
                                              QStringLiteral("Settings"));
    CaptureWindowServices services{*store_,  clipboard_, clock_, files_,       beeper_,
                                   process_, cues_,      urls_,  folderDialog_};
    CaptureWindowStart start{sourceText_, SaveFolder(), skinFiles_};
    form_ = std::make_unique<CaptureWindow>(std::move(services), std::move(start));
    if (!activateOnStart_) {
        // Set before the window is shown, since Qt hides a visible widget when its window flags
        // change.
        form_->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    form_->Load();
    form_->ShowCentred();
    if (activateOnStart_) {
        QApplication::setActiveWindow(form_.get());
    }
}

std::string CaptureWindowTest::Stored(const std::string& key) {
    // A second store on the file, so the answer is what was stored and not what a control shows.
    QSettingsStore reader(QString::fromStdString(settingsFile_), QStringLiteral("Settings"));
    return reader.Read(key);
}

QLineEdit* CaptureWindowTest::NameBox() const {
    return Find<QLineEdit>("nameBox");
}
QLineEdit* CaptureWindowTest::PrefixBox() const {
    return Find<QLineEdit>("prefixBox");
}
QLineEdit* CaptureWindowTest::SaveFolderBox() const {
    return Find<QLineEdit>("saveFolderBox");
}
QPlainTextEdit* CaptureWindowTest::NotePadBox() const {
    return Find<QPlainTextEdit>("notePad");
}
QCheckBox* CaptureWindowTest::Check(const char* name) const {
    return Find<QCheckBox>(name);
}
QScrollBar* CaptureWindowTest::TransparencyBar() const {
    return Find<QScrollBar>("transparencyBar");
}

void CaptureWindowTest::Click(const char* pictureName) {
    QWidget* picture = Find<QWidget>(pictureName);
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

} // namespace quorvel::test
