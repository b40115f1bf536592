#pragma once

#include <QString>
#include <QTranslator>

namespace quorvel {

// The program's own texts in the given UI language, from the translations built into the
// program, installed for as long as this object lives. The texts are written in Russian, so
// Russian needs none; a translation that is missing is logged and leaves the Russian texts.
class ProgramTranslation final {
public:
    explicit ProgramTranslation(const QString& uiLanguage);
    ProgramTranslation(const ProgramTranslation&) = delete;
    ProgramTranslation& operator=(const ProgramTranslation&) = delete;
    ~ProgramTranslation();

    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace quorvel
