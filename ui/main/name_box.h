#pragma once

#include <QLineEdit>

namespace quorvel {

// The name box. Every text it takes is cut to fit a file name (core's FitName): a name set by the
// program whole, an edit by the part that came in. Typed characters that no name may hold do not
// go in; Enter and Esc are the window's.
class NameBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent);

    // Sets the name; a read-only box (a save waits with its name) keeps the one it shows.
    void SetName(const QString& name);

signals:
    void enterPressed();
    void escPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepNameFitting();

    QString fittingText_; // the last text that fitted
};

} // namespace quorvel
