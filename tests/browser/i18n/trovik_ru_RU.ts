<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik</name>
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
</context>
</TS>
