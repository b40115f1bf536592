#include "ui/picker/browse_for_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>

#include <vector>

namespace quorvel {
namespace {

QString FolderText(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// Puts the status line into the dialog's grid, in a row of its own right above the row of the
// folder view; the rows below move down by one.
void PlaceAboveFolderView(QFileDialog& dialog, QLabel* statusLine) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    const auto* view = dialog.findChild<QSplitter*>();
    if (grid == nullptr || view == nullptr) {
        dialog.layout()->addWidget(statusLine);
        return;
    }
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    int viewRow = 0;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(0);
        if (p.item->widget() == view) {
            viewRow = p.row;
        }
        placed.push_back(p);
    }
    const int columns = grid->columnCount();
    for (const Placed& p : placed) {
        const int row = p.row >= viewRow ? p.row + 1 : p.row;
        grid->addItem(p.item, row, p.column, p.rowSpan, p.columnSpan);
    }
    grid->addWidget(statusLine, viewRow, 0, 1, columns);
}

} // namespace

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder) {
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    // Only for choosing: no renaming, deleting or making of folders from inside it.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                      QFileDialog::ReadOnly);
    if (owner != nullptr) {
        dialog.setWindowModality(Qt::WindowModal);
    }
    // With no folder given, the platform's default place: the user's home, never the working
    // folder the program happened to start in (often "/" under a hotkey). Nothing is selected.
    dialog.setDirectory(initialFolder.isEmpty() ? QDir::homePath() : initialFolder);

    auto* statusLine = new QLabel(FolderText(dialog.directory().absolutePath()), &dialog);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    // A long path is cut at the edge instead of widening the dialog.
    statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    PlaceAboveFolderView(dialog, statusLine);
    // An item without a file-system path (the computer entry, the empty text) leaves the line
    // as it was: it shows only folders that the dialog could give.
    const auto show = [statusLine](const QString& path) {
        if (!path.isEmpty() && QFileInfo(path).isDir()) {
            statusLine->setText(FolderText(path));
        }
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, statusLine, show);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, statusLine, show);

    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.constFirst().isEmpty()) {
        return {};
    }
    return FolderText(chosen.constFirst());
}

} // namespace quorvel
