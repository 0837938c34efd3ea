<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>tq470f_plg</name>
    <message>
        <source>Save current live data</source>
        <translation>Сохранить текущие данные</translation>
    </message>
    <message>
        <source>Reset current measurements</source>
        <translation>Сбросить текущие измерения</translation>
    </message>
</context>
</TS>
