#include "ui/main/skin_file.h"

#include "platform/qt/log_category.h"
#include "platform/regular_file_bytes.h"
#include "ui/main/file_failure_text.h"

#include <cstddef>

namespace quorvel {

QPixmap SkinFromFiles(QPixmap builtIn, const QStringList& files) {
    // Far above any skin picture; a file this large is not one.
    constexpr std::size_t MaxSkinFileBytes = std::size_t{16} * 1024 * 1024;
    for (const QString& file : files) {
        // Read through a non-blocking open: a named pipe put there must not hang the start-up
        // (with the instance lock held).
        const FileBytes bytes = ReadRegularFileBytes(file.toStdString(), MaxSkinFileBytes);
        if (!bytes.Ok()) {
            if (bytes.refusal != ReadRefusal::Missing) {
                qCWarning(uiLog).noquote()
                    << QStringLiteral("skin file %1 not used: %2")
                           .arg(QuotedPath(file), SkinRefusalText(bytes, MaxSkinFileBytes));
            }
            continue;
        }
        QPixmap replacement;
        if (replacement.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                                     static_cast<uint>(bytes.bytes.size()))) {
            return replacement;
        }
    }
    return builtIn;
}

} // namespace quorvel
