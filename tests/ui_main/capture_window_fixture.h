#pragma once

#include "platform/posix/posix_file_system.h"
#include "platform/qt/qsettings_store.h"
#include "tests/picker/scripted_folder_dialog.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"
#include "ui/main/capture_window.h"

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace quorvel::test {

// A main window over a temporary settings file and save folder, with recorders for what CI
// cannot have (sound, the end of the process).
class CaptureWindowTest : public testing::Test {
protected:
    CaptureWindowTest();
    ~CaptureWindowTest() override;

    // Stores the values, then creates the window and runs its start-up.
    void Start(const std::map<std::string, std::string>& stored = {});
    std::string Stored(const std::string& key);
    std::string SettingsFileBytes() const { return ReadFileBytes(settingsFile_); }
    std::string SaveFolder() const { return folder_.path() + "/save/"; }

    // The panel and the note pad are built on their first unfold: a control not there yet is
    // built first, as reaching it through the window would.
    template <typename T> T* Find(const char* name) const {
        T* widget = form_->findChild<T*>(QLatin1String(name));
        if (widget == nullptr) {
            form_->EnsurePanel();
            form_->EnsureNotePad();
            widget = form_->findChild<T*>(QLatin1String(name));
        }
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* NameBox() const;
    QLineEdit* PrefixBox() const;
    QLineEdit* SaveFolderBox() const;
    QPlainTextEdit* NotePadBox() const;
    QCheckBox* Check(const char* name) const;
    QScrollBar* TransparencyBar() const;
    void Click(const char* pictureName);

    TempFolder folder_;
    std::string settingsFile_;
    std::unique_ptr<QSettingsStore> store_;
    ScriptedClipboard clipboard_;
    FixedClock clock_{{2009, 12, 21, 9, 5, 7}};
    PosixFileSystem files_{folder_.path() + "/state/Quorvel/append.journal"};
    RecordingBeeper beeper_;
    RecordingProcessControl process_;
    RecordingCuePlayer cues_;
    RecordingUrlOpener urls_;
    ScriptedFolderDialog folderDialog_;
    std::string sourceText_ = "https://example.org/page";
    QStringList skinFiles_;
    std::unique_ptr<CaptureWindow> form_;
    // False: the window starts as one the window manager does not focus.
    bool activateOnStart_ = true;
};

} // namespace quorvel::test
