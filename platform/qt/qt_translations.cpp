/*
 * Loads Qt's base translation for one language and registers it with the application, remembering
 * in installed_ whether the destructor has anything to take back.
 */
#include "platform/qt/qt_translations.h"

#include "platform/qt/log_category.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorvel {

QtTranslations::QtTranslations(const QString& uiLanguage) {
    if (uiLanguage == QLatin1String("en")) {
        return; // Qt's own texts are written in English
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "de" makes "qtbase_de"; load() tries the .qm suffix itself.
    const QString file = QStringLiteral("qtbase_") + uiLanguage;
    if (!translator_.load(file, folder)) {
        qCWarning(uiLog) << "no Qt translation" << file << "in" << folder
                         << "; Qt's own texts stay English";
        return;
    }
    // The application keeps only this pointer, so translator_ must stay where it is until removed.
    installed_ = QCoreApplication::installTranslator(&translator_);
    if (!installed_) {
        qCWarning(uiLog) << "could not install the Qt translation" << file;
    }
}

QtTranslations::~QtTranslations() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

} // namespace quorvel
