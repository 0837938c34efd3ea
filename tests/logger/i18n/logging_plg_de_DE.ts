<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>logging_plg</name>
    <message>
        <source>Configure</source>
        <translation>Einstellen (Modul)</translation>
    </message>
</context>
</TS>
