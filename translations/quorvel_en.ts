<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>quorvel::AboutDialog</name>
    <message>
        <source>Закат над озером среди елей</source>
        <translation>Sunset over a lake among fir trees</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Автор</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Ссылки</source>
        <translation>Links</translation>
    </message>
</context>
<context>
    <name>quorvel::CaptureWindow</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Очистить имя</source>
        <translation>Clear the name</translation>
    </message>
    <message>
        <source>Вставить имя из буфера обмена</source>
        <translation>Paste the name from the clipboard</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Домашняя страница</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>Блокнот</source>
        <translation>Note pad</translation>
    </message>
    <message>
        <source>Имя файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>quorvel::ChooseSaveFolder</name>
    <message>
        <source>Выберите папку для сохранения</source>
        <translation>Choose the folder for saving</translation>
    </message>
</context>
<context>
    <name>quorvel::NotePanel</name>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Прокрутка заметок</source>
        <translation>Notes scrolling</translation>
    </message>
    <message>
        <source>Заметка заполнена: в ней нет места для новых символов</source>
        <translation>The note is full: there is no room in it for more characters</translation>
    </message>
    <message>
        <source>Заметка заполнена: вставлено %1 из %2 символов</source>
        <translation>The note is full: %1 of %2 characters were put in</translation>
    </message>
</context>
<context>
    <name>quorvel::SaveFailureWords</name>
    <message>
        <source>отказано</source>
        <translation>refused</translation>
    </message>
    <message>
        <source>Текст не сохранён: в имени или в папке есть управляющий символ: «%1»</source>
        <translation>The text was not saved: the name or the folder holds a control character: “%1”</translation>
    </message>
    <message>
        <source>Текст дописан в файл, но папка «%1» не создана: %2</source>
        <translation>The text was appended to its file, but the folder “%1” was not made: %2</translation>
    </message>
    <message>
        <source>Текст не сохранён: не удалось создать папку «%1»: %2</source>
        <translation>The text was not saved: cannot make the folder “%1”: %2</translation>
    </message>
    <message>
        <source>Текст не сохранён: не удалось дописать файл «%1»: %2</source>
        <translation>The text was not saved: cannot append to the file “%1”: %2</translation>
    </message>
    <message>
        <source>Текст дописан в файл, но не перемещён в «%1»: %2</source>
        <translation>The text was appended to its file, but not moved to “%1”: %2</translation>
    </message>
    <message>
        <source>Текст не сохранён: %1</source>
        <translation>The text was not saved: %1</translation>
    </message>
    <message>
        <source>Текст не сохранён: текст из буфера обмена не прочитан</source>
        <translation>The text was not saved: the clipboard’s text could not be read</translation>
    </message>
</context>
<context>
    <name>quorvel::SettingsPanel</name>
    <message>
        <source>Настройки:</source>
        <translation>Settings:</translation>
    </message>
    <message>
        <source>Префикс имени файла</source>
        <translation>File name prefix</translation>
    </message>
    <message>
        <source>Прозрачность</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Звуки</source>
        <translation>Sounds</translation>
    </message>
    <message>
        <source>Поверх всех окон</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>Вставлять время и дату</source>
        <translation>Insert time and date</translation>
    </message>
    <message>
        <source>Путь сохранения файлов</source>
        <translation>Folder for saved files</translation>
    </message>
    <message>
        <source>Выбрать папку сохранения файлов</source>
        <translation>Choose the folder for saving files</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
</context>
</TS>
