// The least Qt Widgets program that does Quorvel's job, as a plain Qt program would do it: read
// the clipboard on the UI thread before the window shows, and on Enter append the text and CR LF
// to a file, fsync it and quit. The file is the first argument, or QUORVEL_REFERENCE_FILE.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

bool AppendAndSync(const QString& path, const QByteArray& record) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    return file.write(record) == record.size() && file.flush() && ::fsync(file.handle()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString path =
        arguments.size() > 1 ? arguments.at(1) : qEnvironmentVariable("QUORVEL_REFERENCE_FILE");
    if (path.isEmpty()) {
        std::fputs("usage: quorvel_reference_app FILE (or QUORVEL_REFERENCE_FILE=FILE)\n", stderr);
        return 2;
    }
    const QByteArray record = QGuiApplication::clipboard()->text().toUtf8() + "\r\n";

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Quorvel reference"));
    window.setFixedSize(261, 88);
    QLineEdit* name = new QLineEdit(&window);
    name->setGeometry(8, 20, 245, 18);
    int result = 0;
    QObject::connect(name, &QLineEdit::returnPressed, &app, [&] {
        result = AppendAndSync(path, record) ? 0 : 1;
        QCoreApplication::quit();
    });
    window.show();
    name->setFocus(Qt::OtherFocusReason);
    const int loop = app.exec();
    return loop != 0 ? loop : result;
}
