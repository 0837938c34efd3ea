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
</context>
</TS>
