#include "platform/posix/command_line.h"

#include <QApplication>
#include <string>

int main(int argc, char** argv) {
    // Every argument is data: take them before QApplication strips the ones it knows.
    const std::string sourceText = quorvel::SourceTextFromArguments(argc, argv);
    QApplication app(argc, argv);
    return 0;
}
