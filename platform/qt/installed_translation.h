#pragma once

#include <QString>
#include <QTranslator>

namespace quorvel {

// Where a set of texts finds its translations, and what the log calls them.
struct TranslationSource {
    QString writtenIn;  // the language the texts are written in: it needs no translation
    QString filePrefix; // the file is the prefix and the language
    QString folder;
    QString name; // "translation", "Qt translation"
    QString kept; // what a missing translation leaves
};

// The program's own texts: written in Russian, translated by the files built into the program.
TranslationSource ProgramTexts();
// Qt's own texts (the buttons and messages of its dialogs): written in English, translated by the
// files Qt installs.
TranslationSource QtTexts();

// A set of texts in the given UI language, installed into the running application for as long
// as this object lives. A missing translation is logged and leaves the texts as written.
class InstalledTranslation final {
public:
    InstalledTranslation(const TranslationSource& source, const QString& uiLanguage);
    InstalledTranslation(const InstalledTranslation&) = delete;
    InstalledTranslation& operator=(const InstalledTranslation&) = delete;
    ~InstalledTranslation();

    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace quorvel
