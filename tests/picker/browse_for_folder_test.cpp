// The real folder dialog, driven on Qt's offscreen platform.
#include "ui/picker/browse_for_folder.h"
#include "ui/picker/choose_save_folder.h"

#include "platform/qt/installed_translation.h"
#include "tests/support/temp_folder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// Upper bound in milliseconds for the driver's guard and for the waits on the dialog. A wait ends
// as soon as its condition holds, so only a failing test spends the whole ten seconds.
constexpr int kGuardMs = 10000;

// Acts on the next folder dialog once it is up and modal. A dialog the action leaves open is
// cancelled after a guard time so that a failing test ends.
class DialogDriver final {
public:
    // Construct the driver before the call that opens the dialog. That call blocks in the dialog's
    // own event loop, and both timers fire from inside that loop on the same thread. The lambdas
    // hold this, but they are connected to timers the driver owns, so they go when it goes.
    explicit DialogDriver(std::function<void(QFileDialog&)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(10);
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog was still open";
                dialog->reject();
            }
        });
        // The guard counts from construction, not from the moment the dialog appears. If no folder
        // dialog is up when it fires, it does nothing.
        guard_.start(kGuardMs);
    }

    // Set just before the action runs. After the dialog call has returned, compare it only with
    // nullptr, as proof that a dialog came up.
    QFileDialog* seen = nullptr;

private:
    void Poll() {
        // The cast gives nullptr both when nothing is modal and when the modal widget is something
        // else, such as a message box, so polling goes on until a folder dialog shows.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        // Stop before acting: the actions wait in nested event loops, where a running poll timer
        // would fire again and start the action a second time on the same dialog. It also means
        // one driver serves one dialog.
        poll_.stop();
        seen = dialog;
        act_(*dialog);
    }

    std::function<void(QFileDialog&)> act_;
    QTimer poll_;
    QTimer guard_;
};

// Qt's own dialog holds several item views: a list, a detailed tree and the side bar. The model
// check passes over the side bar, and visibility picks whichever of the other two is in use. A
// view behind a proxy model would not match.
QAbstractItemView* ShownFolderView(QFileDialog& dialog) {
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && qobject_cast<QFileSystemModel*>(view->model()) != nullptr) {
            return view;
        }
    }
    return nullptr;
}

// Clicks the folder in the dialog's view, as a user would, once the view shows it.
void ClickFolder(QFileDialog& dialog, const QString& path) {
    QAbstractItemView* view = ShownFolderView(dialog);
    // A failed ASSERT leaves only this helper; the calling action goes on with its next step.
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    const QModelIndex index = model->index(path);
    ASSERT_TRUE(index.isValid()) << path.toStdString();
    // The model lists folders in the background, so an index can be valid before its row has a
    // place on screen. The wait lets events run, and scrolling is repeated on every try because
    // rows that arrive later can move the item.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            view->scrollTo(index);
            return !view->visualRect(index).isEmpty();
        },
        kGuardMs));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // view. It is asked for again here because the layout may have moved during the wait.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Finds the button by its standard role and not by its text, so it works in any UI language. A
// click on a disabled button would be lost without a sign, hence the wait for it to become
// enabled.
void ClickButton(QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, kGuardMs));
    QTest::mouseClick(button, Qt::LeftButton);
}

QString StatusLineText(QFileDialog& dialog) {
    auto* line = dialog.findChild<QLabel*>(QStringLiteral("statusLine"));
    // The marker text equals no folder path, so a missing label fails the comparison with a
    // readable message instead of a null access.
    return line == nullptr ? QStringLiteral("<no status line>") : line->text();
}

// Gives each test a fresh temporary root holding alpha and beta/inner, and a visible owner window
// for the dialog.
class BrowseForFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder("alpha")));
        // mkpath makes the missing parents too, so this one call creates both beta and beta/inner.
        ASSERT_TRUE(QDir().mkpath(folder("beta/inner")));
        owner_.resize(300, 100);
        owner_.show();
    }

    QString root() const { return QString::fromStdString(temp_.path()); }
    QString folder(const char* name) const {
        return root() + QLatin1Char('/') + QString::fromUtf8(name);
    }

    test::TempFolder temp_;
    QWidget owner_;
};

TEST_F(BrowseForFolderTest, GivesTheClickedFolderAndShowsItsPathInTheStatusLine) {
    QString statusAfterClick;
    DialogDriver driver([&](QFileDialog& dialog) {
        ClickFolder(dialog, folder("beta"));
        // When this fails, the ASSERT leaves only the lambda and the dialog stays open; the
        // driver's guard then rejects it, so the blocked call below can return.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return StatusLineText(dialog) == folder("beta"); }, kGuardMs))
            << StatusLineText(dialog).toStdString();
        statusAfterClick = StatusLineText(dialog);
        ClickButton(dialog, QDialogButtonBox::Open);
    });
    // The dialog starts at root() and the click only selects beta, so a result of beta shows that
    // the selection wins over the folder being displayed.
    const QString chosen = BrowseForFolder(&owner_, QStringLiteral("Папка"), root());
    EXPECT_EQ(chosen, folder("beta"));
    EXPECT_EQ(statusAfterClick, folder("beta"));
}

TEST_F(BrowseForFolderTest, ShowsTheTitleAndOnlyFoldersModallyOverTheOwner) {
    // Stays false if the action never ran; without it the expectations inside the lambda would be
    // skipped and the test would pass.
    bool checked = false;
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выберите папку для сохранения"));
        EXPECT_EQ(dialog.parentWidget(), &owner_);
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
        // The helpers above search for child widgets, which they can find only in the dialog Qt
        // draws itself.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        // The status line sits above the folder view.
        auto* line = dialog.findChild<QLabel*>(QStringLiteral("statusLine"));
        QAbstractItemView* view = ShownFolderView(dialog);
        EXPECT_NE(line, nullptr);
        EXPECT_NE(view, nullptr);
        // EXPECT_NE does not stop the action, so the pointers are tested again before use, and the
        // Cancel click below is still reached.
        if (line != nullptr && view != nullptr) {
            EXPECT_TRUE(line->isVisible());
            // The two widgets may have different parents; mapping both origins into the dialog
            // makes their heights comparable.
            EXPECT_LT(line->mapTo(&dialog, QPoint(0, 0)).y(),
                      view->mapTo(&dialog, QPoint(0, 0)).y());
        }
        checked = true;
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    (void)BrowseForFolder(&owner_, SaveFolderDialogTitle(), root());
    EXPECT_TRUE(checked);
}

TEST_F(BrowseForFolderTest, CancelGivesTheEmptyText) {
    DialogDriver driver([&](QFileDialog& dialog) {
        // A folder is selected first, so that a result taken from the selection in spite of the
        // cancel would show up.
        ClickFolder(dialog, folder("alpha"));
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    // QString compares a null and an empty text as equal, so either one passes here.
    EXPECT_EQ(BrowseForFolder(&owner_, QStringLiteral("Папка"), root()), QString());
}

TEST_F(BrowseForFolderTest, StatusLineKeepsItsTextForAnItemWithoutAPath) {
    QString kept;
    DialogDriver driver([&](QFileDialog& dialog) {
        ClickFolder(dialog, folder("alpha"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return StatusLineText(dialog) == folder("alpha"); }, kGuardMs));
        // What the dialog reports for an entry such as "Computer", which no folder stands behind.
        emit dialog.currentChanged(QString());
        // The signal is emitted on the dialog's own thread, so directly connected slots have
        // already run when the text is read.
        kept = StatusLineText(dialog);
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    (void)BrowseForFolder(&owner_, QStringLiteral("Папка"), root());
    EXPECT_EQ(kept, folder("alpha"));
}

TEST_F(BrowseForFolderTest, OpensAtTheHomeFolderWithNothingSelectedWhenNoInitialFolderIsGiven) {
    // Started by a hotkey, the program's working folder is often "/": the dialog opens at the
    // user's home whatever it is, and whatever was visited last.
    ASSERT_TRUE(QDir().mkpath(folder("home")));
    // The environment and the working folder belong to the whole process, so both are saved here
    // and put back at the end for the tests that follow.
    const QByteArray homeBefore = qgetenv("HOME");
    const QString workingBefore = QDir::currentPath();
    qputenv("HOME", folder("home").toUtf8());
    // Makes the working folder differ from home, so a dialog that started at the working folder
    // would report beta.
    ASSERT_TRUE(QDir::setCurrent(folder("beta")));
    // The first opening moves to alpha and cancels; the second must still open at home, which
    // shows that the visited folder is not remembered.
    for (int opening = 0; opening < 2; ++opening) {
        QString opened;
        // Minus one means that no folder view was found, which must not pass for a view with
        // nothing selected.
        qsizetype selected = -1;
        DialogDriver driver([&](QFileDialog& dialog) {
            opened = dialog.directory().absolutePath();
            if (QAbstractItemView* view = ShownFolderView(dialog)) {
                selected = view->selectionModel()->selectedIndexes().size();
            }
            if (opening == 0) {
                dialog.setDirectory(folder("alpha")); // visited, then cancelled
            }
            ClickButton(dialog, QDialogButtonBox::Cancel);
        });
        (void)BrowseForFolder(&owner_, QStringLiteral("Папка"), QString());
        EXPECT_EQ(opened, folder("home")) << "opening " << opening;
        EXPECT_EQ(selected, 0) << "opening " << opening;
    }
    QDir::setCurrent(workingBefore);
    qputenv("HOME", homeBefore);
}

// Accepts every message box that comes up meanwhile, as a hasty user would.
class MessageBoxAccepter final {
public:
    MessageBoxAccepter() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // Looks at all top-level widgets and not just the active modal one. Hidden boxes are
            // in that list too, hence the visibility check.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(top);
                    box != nullptr && box->isVisible()) {
                    ++seen;
                    box->accept();
                    // A question takes its answer from the clicked button, so accepting the box
                    // alone would not say Yes.
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                        yes->click();
                    }
                }
            }
        });
        poll_.start(10);
    }
    int seen = 0;

private:
    QTimer poll_;
};

TEST_F(BrowseForFolderTest, DeletesNothingFromInside) {
    ASSERT_TRUE(QDir().mkpath(folder("full")));
    const QString kept = folder("full") + QStringLiteral("/keep.txt");
    {
        // The inner scope closes the file, which flushes its text to disk before the dialog opens.
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    MessageBoxAccepter accepter;
    // Starts as true so that an action that stops early fails the test instead of passing it.
    bool newFolderOffered = true;
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
        ClickFolder(dialog, folder("full"));
        QAbstractItemView* view = ShownFolderView(dialog);
        ASSERT_NE(view, nullptr);
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::qWait(200); // any confirmation is answered by the accepter meanwhile
        auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        // A button that is missing, hidden or disabled counts as not offered.
        newFolderOffered = newFolder != nullptr && newFolder->isVisible() && newFolder->isEnabled();
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    (void)BrowseForFolder(&owner_, QStringLiteral("Папка"), root());
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(accepter.seen, 0) << "no question of deleting is asked";
    EXPECT_FALSE(newFolderOffered);
}

TEST_F(BrowseForFolderTest, StatusLineShowsOnlyAFolderForTheComputerEntry) {
    QString afterComputer;
    DialogDriver driver([&](QFileDialog& dialog) {
        ClickFolder(dialog, folder("alpha"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return StatusLineText(dialog) == folder("alpha"); }, kGuardMs));
        auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(sidebar, nullptr);
        QModelIndex computer;
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
            const QModelIndex index = sidebar->model()->index(row, 0);
            // The entry is recognised by its URL and not by its label, which changes with the UI
            // language. The computer entry carries the bare "file:" without a path.
            if (index.data(Qt::UserRole + 1).toUrl() == QUrl(QStringLiteral("file:"))) {
                computer = index;
            }
        }
        ASSERT_TRUE(computer.isValid()) << "no computer entry in the side bar";
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
                          sidebar->visualRect(computer).center());
        // Proves that the click did move the dialog; otherwise an unchanged status line would say
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.directory().path() != root(); }, kGuardMs));
        // Leaves time for late signals that could still overwrite the status line.
        QTest::qWait(100);
        afterComputer = StatusLineText(dialog);
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    (void)BrowseForFolder(&owner_, QStringLiteral("Папка"), root());
    EXPECT_EQ(afterComputer, folder("alpha"));
}

TEST_F(BrowseForFolderTest, QtsOwnTextsSpeakTheUiLanguage) {
    // Must be in place before the dialog is built, because that is when Qt looks up its button
    // texts, and it stays in scope until the call returns.
    const InstalledTranslation russian(QtTexts(), QStringLiteral("ru"));
    ASSERT_TRUE(russian.installed()) << "qt6-translations-l10n missing?";
    QString cancelText;
    DialogDriver driver([&](QFileDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Button texts mark their keyboard shortcut with an ampersand, which is dropped before
        // comparing.
        cancelText = buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
        ClickButton(dialog, QDialogButtonBox::Cancel);
    });
    (void)BrowseForFolder(&owner_, SaveFolderDialogTitle(), root());
    EXPECT_EQ(cancelText, QStringLiteral("Отмена"));
}

// The folder button's whole choice, through the real dialog.
struct ChoiceCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* label;
    // The folder the user moves to and accepts there; nullptr cancels.
    const char* folder;
    // True puts both folder and expectedSuffix under the temporary root; false takes them as they
    // stand.
    bool underTemp;
    // nullptr means that no choice is expected at all, which is not the same as an empty text.
    const char* expectedSuffix;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.label;
}

class ChooseSaveFolderTest : public BrowseForFolderTest,
                             public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseSaveFolderTest, GivesTheFolderBoxText) {
    const ChoiceCase& c = GetParam();
    // The Folder row gives root() + "/beta/inner", the Root row plain "/", and the Cancel row an
    // empty text that the action below takes as the sign to cancel.
    const QString target = c.folder == nullptr ? QString()
                           : c.underTemp       ? folder(c.folder)
                                               : QString::fromLatin1(c.folder);
    const QString defaultPlace = QDir(QDir::homePath()).absolutePath(); // the user's home
    QString openedAt;
    DialogDriver driver([&](QFileDialog& dialog) {
        openedAt = dialog.directory().absolutePath();
        if (target.isEmpty()) {
            ClickButton(dialog, QDialogButtonBox::Cancel);
            return;
        }
        // Moving into the folder leaves nothing selected: accepting takes the folder itself.
        dialog.setDirectory(target);
        ClickButton(dialog, QDialogButtonBox::Open);
    });
    QtFolderDialog real;
    const std::optional<QString> text = ChooseSaveFolder(&owner_, real);
    // Without a dialog openedAt would be empty and the checks below would mislead, so the test
    // stops here.
    ASSERT_NE(driver.seen, nullptr);
    EXPECT_EQ(openedAt, defaultPlace);
    if (c.expectedSuffix == nullptr) {
        EXPECT_FALSE(text.has_value());
        return;
    }
    ASSERT_TRUE(text.has_value());
    // One separator follows the accepted folder whatever it ends with: beta/inner becomes
    // "beta/inner/" under the root, and "/" becomes "//".
    const QString expected = (c.underTemp ? root() + QLatin1Char('/') : QString()) +
                             QString::fromLatin1(c.expectedSuffix);
    EXPECT_EQ(*text, expected);
}

INSTANTIATE_TEST_SUITE_P(Choices, ChooseSaveFolderTest,
                         ::testing::Values(ChoiceCase{"Folder", "beta/inner", true, "beta/inner/"},
                                           ChoiceCase{"Root", "/", false, "//"},
                                           ChoiceCase{"Cancel", nullptr, false, nullptr}),
                         [](const auto& test_info) { return std::string(test_info.param.label); });

} // namespace
} // namespace quorvel
