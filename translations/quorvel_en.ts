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
    <message>
        <source>Текст не сохранён</source>
        <translation>The text was not saved</translation>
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
