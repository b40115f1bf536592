#pragma once

#include <QString>
#include <QTranslator>

namespace quorvel {

// Qt's own texts (the buttons and messages of its dialogs) in the given UI language, installed
// into the running application for as long as this object lives. A missing translation leaves
// Qt's English texts and is logged.
class QtTranslations final {
public:
    explicit QtTranslations(const QString& uiLanguage);
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;
    ~QtTranslations();

    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

} // namespace quorvel
