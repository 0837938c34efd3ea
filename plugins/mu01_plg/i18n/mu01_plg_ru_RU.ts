<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>mu01_plg</name>
    <message>
        <source>Basic mode</source>
        <translation>Основной режим</translation>
    </message>
    <message>
        <source>Enter basic working mode</source>
        <translation>Перейти в основной режим работы</translation>
    </message>
    <message>
        <source>Full mode</source>
        <translation>Полный режим</translation>
    </message>
    <message>
        <source>Enter full working mode</source>
        <translation>Перейти в полный режим работы</translation>
    </message>
</context>
</TS>
