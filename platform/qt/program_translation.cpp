/*
 * Loads the translator for a UI language, installs it in the application on construction and takes
 * it out again on destruction.
 */
#include "platform/qt/program_translation.h"

#include "platform/qt/log_category.h"

#include <QCoreApplication>

namespace quorvel {

ProgramTranslation::ProgramTranslation(const QString& uiLanguage) {
    if (uiLanguage == QLatin1String("ru")) {
        return;
    }
    const QString file = QStringLiteral("quorvel_") + uiLanguage;
    if (!translator_.load(file, QStringLiteral(":/i18n"))) {
        qCWarning(uiLog) << "no translation" << file << "; the texts stay Russian";
        return;
    }
    installed_ = QCoreApplication::installTranslator(&translator_);
    if (!installed_) {
        qCWarning(uiLog) << "could not install the translation" << file;
    }
}

ProgramTranslation::~ProgramTranslation() {
    // installed_ stays false for "ru" and after a failed load or install, so there is nothing to
    // remove then.
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

} // namespace quorvel
