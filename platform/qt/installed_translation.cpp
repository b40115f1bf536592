/*
 * Finds the translation for a UI language and holds it in the running application. A
 * TranslationSource from ProgramTexts or QtTexts says where to look. The constructor loads and
 * installs from it, and the destructor takes out what was installed.
 */
#include "platform/qt/installed_translation.h"

#include "platform/qt/log_category.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorvel {

TranslationSource ProgramTexts() {
    return {QStringLiteral("ru"), QStringLiteral("quorvel_"), QStringLiteral(":/i18n"),
            QStringLiteral("translation"), QStringLiteral("the texts stay Russian")};
}

TranslationSource QtTexts() {
    return {QStringLiteral("en"), QStringLiteral("qtbase_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("Qt translation"),
            QStringLiteral("Qt's own texts stay English")};
}

InstalledTranslation::InstalledTranslation(const TranslationSource& source,
                                           const QString& uiLanguage) {
    if (uiLanguage == source.writtenIn) {
        return;
    }
    // For "de" the program's own texts give "quorvel_de", looked up in ":/i18n".
    const QString file = source.filePrefix + uiLanguage;
    if (!translator_.load(file, source.folder)) {
        qCWarning(uiLog) << "no" << qUtf8Printable(source.name) << file << "in" << source.folder
                         << ";" << qUtf8Printable(source.kept);
        return;
    }
    // The application keeps a pointer to translator_, not a copy, so the flag tells the destructor
    // whether to withdraw it before the member dies.
    installed_ = QCoreApplication::installTranslator(&translator_);
    if (!installed_) {
        qCWarning(uiLog) << "could not install the" << qUtf8Printable(source.name) << file;
    }
}

InstalledTranslation::~InstalledTranslation() {
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

} // namespace quorvel
