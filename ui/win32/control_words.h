#pragma once

namespace quorvel::win32 {

// The words of the capture window's controls, as the Linux window has them: what screen readers
// say for each control (the picture buttons by what they do, the boxes by their captions) and the
// panel's captions.
namespace words {

inline constexpr const wchar_t* Title = L"Quorvel";
inline constexpr const wchar_t* Close = L"Закрыть";
inline constexpr const wchar_t* Settings = L"Настройки";
inline constexpr const wchar_t* ClearName = L"Очистить имя";
inline constexpr const wchar_t* PasteName = L"Вставить имя из буфера обмена";
inline constexpr const wchar_t* Save = L"Сохранить";
inline constexpr const wchar_t* HomePage = L"Домашняя страница";
inline constexpr const wchar_t* NotePadButton = L"Блокнот";
inline constexpr const wchar_t* NameBox = L"Имя файла";
inline constexpr const wchar_t* Source = L"Источник";
inline constexpr const wchar_t* Folder = L"Папка";

inline constexpr const wchar_t* Heading = L"Настройки:";
inline constexpr const wchar_t* Prefix = L"Префикс имени файла";
inline constexpr const wchar_t* Transparency = L"Прозрачность";
inline constexpr const wchar_t* Sounds = L"Звуки";
inline constexpr const wchar_t* Topmost = L"Поверх всех окон";
inline constexpr const wchar_t* TimeAndDate = L"Вставлять время и дату";
inline constexpr const wchar_t* FolderPath = L"Путь сохранения файлов";
inline constexpr const wchar_t* ChooseFolder = L"Выбрать папку сохранения файлов";
inline constexpr const wchar_t* About = L"О программе";
inline constexpr const wchar_t* Notes = L"Заметки";

} // namespace words
} // namespace quorvel::win32
