/*
 * Turns a failed save into one Russian sentence for the user. SaveFailureSentence drives the rest:
 * the failed step and the folder mode pick a wording, the wording picks a template, and the
 * escaped path and the reason go in at its markers. The functions keep no state between calls.
 */
#include "ui/logic/save_failure_words.h"

#include <cstdio>

namespace quorvel {

SaveFailureWording SaveFailureWordingOf(const SaveResult& result, FolderMode mode) {
    switch (result.step) {
    case SaveStep::CheckName:
        return SaveFailureWording::ControlCharacter;
    case SaveStep::MakeFolder:
        // In the own-folder mode the record was appended before the folder step.
        return mode == FolderMode::OwnFolder ? SaveFailureWording::AppendedFolderNotMade
                                             : SaveFailureWording::FolderNotMade;
    case SaveStep::AppendText:
        return SaveFailureWording::NotAppended;
    case SaveStep::MoveIntoFolder:
        return SaveFailureWording::AppendedNotMoved;
    }
    // A step outside the cases above is worded as a failed append.
    return SaveFailureWording::NotAppended;
}

std::string ShownPath(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (const char c : path) {
        // Without the cast, a platform with signed char would see the bytes of Cyrillic UTF-8 as
        // negative, so below 0x20, and escape them all.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // Backslash, x, two hex digits and the terminating null: a newline becomes \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string_view SaveFailureTemplate(SaveFailureWording wording) {
    switch (wording) {
    case SaveFailureWording::ControlCharacter:
        return "Текст не сохранён: в имени или в папке есть управляющий символ: «%1»";
    case SaveFailureWording::FolderNotMade:
        return "Текст не сохранён: не удалось создать папку «%1»: %2";
    case SaveFailureWording::AppendedFolderNotMade:
        return "Текст дописан в файл, но папка «%1» не создана: %2";
    case SaveFailureWording::NotAppended:
        return "Текст не сохранён: не удалось дописать файл «%1»: %2";
    case SaveFailureWording::AppendedNotMoved:
        return "Текст дописан в файл, но не перемещён в «%1»: %2";
    }
    return "Текст не сохранён: %2";
}

std::string SaveFailureSentence(const SaveResult& result, FolderMode mode,
                                std::string_view reason) {
    const std::string_view words = SaveFailureTemplate(SaveFailureWordingOf(result, mode));
    const std::string path = ShownPath(result.path);
    const std::string_view why = reason.empty() ? std::string_view("отказано") : reason;
    // One pass, so a "%2" inside the path is never replaced.
    std::string sentence;
    // A marker is replaced only where % is followed by 1 or 2; any other %, even one at the very
    // end, is copied as it stands. A template without %2, such as ControlCharacter's, drops the
    // reason.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '%' && i + 1 < words.size() &&
            (words[i + 1] == '1' || words[i + 1] == '2')) {
            sentence += words[i + 1] == '1' ? std::string_view(path) : why;
            ++i;
        } else {
            sentence += words[i];
        }
    }
    return sentence;
}

std::string_view UnreadableTextSentence() {
    return "Текст не сохранён: текст из буфера обмена не прочитан";
}

} // namespace quorvel
