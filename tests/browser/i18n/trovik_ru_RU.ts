<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik</name>
    <message>
        <source>Appliance ID</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>Illuminance</source>
        <translation>Освещённость</translation>
    </message>
    <message>
        <source>lx</source>
        <translation>лк</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Data view:</source>
        <translation>Просмотр данных:</translation>
    </message>
    <message>
        <source>Show filter</source>
        <translation>Показать фильтр</translation>
    </message>
    <message>
        <source>Hide filter</source>
        <translation>Скрыть фильтр</translation>
    </message>
    <message>
        <source>Activate filter</source>
        <translation>Включить фильтр</translation>
    </message>
    <message>
        <source>Deactivate filter</source>
        <translation>Отключить фильтр</translation>
    </message>
    <message>
        <source>Delete records</source>
        <translation>Удалить записи</translation>
    </message>
    <message>
        <source>Delete (%d) records</source>
        <translation>Удалить записи (%d)</translation>
    </message>
    <message>
        <source>Data filter</source>
        <translation>Фильтр данных</translation>
    </message>
    <message>
        <source>Data Tags filter</source>
        <translation>Фильтр тегов данных</translation>
    </message>
</context>
</TS>
