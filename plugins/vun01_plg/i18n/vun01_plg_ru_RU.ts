<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>vun01_plg</name>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Refresh files</source>
        <translation>Обновить файлы</translation>
    </message>
    <message>
        <source>Refresh file system view</source>
        <translation>Обновить список файлов</translation>
    </message>
    <message>
        <source>Download and save selected files</source>
        <translation>Загрузить и сохранить выбранные файлы</translation>
    </message>
    <message>
        <source>%s, size: %db</source>
        <translation>%s, размер: %d Б</translation>
    </message>
    <message>
        <source>Error listing files: &apos;%s&apos;</source>
        <translation>Ошибка чтения списка файлов: &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Importing &apos;%s&apos; (%d of %d)</source>
        <translation>Импорт &apos;%s&apos; (%d из %d)</translation>
    </message>
    <message>
        <source>Error downloading file: &apos;%s&apos;</source>
        <translation>Ошибка загрузки файла: &apos;%s&apos;</translation>
    </message>
    <message>
        <source>File &apos;%1$s&apos; was not imported: %2$s</source>
        <translation>Файл &apos;%1$s&apos; не импортирован: %2$s</translation>
    </message>
    <message>
        <source>its name is not a time stamp</source>
        <translation>его имя не является отметкой времени</translation>
    </message>
    <message>
        <source>Imported from &apos;%s&apos;</source>
        <translation>Импортировано из &apos;%s&apos;</translation>
    </message>
    <message>
        <source>data comes before its header</source>
        <translation>данные идут раньше заголовка</translation>
    </message>
    <message>
        <source>block %1$d claims %2$d entries but holds %3$d</source>
        <translation>в блоке %1$d заявлено записей: %2$d, а содержится: %3$d</translation>
    </message>
    <message>
        <source>Download stopped: &apos;%1$s&apos; went offline; %2$d of %3$d files were imported</source>
        <translation>Загрузка прервана: &apos;%1$s&apos; не на связи; импортировано файлов: %2$d из %3$d</translation>
    </message>
</context>
</TS>
