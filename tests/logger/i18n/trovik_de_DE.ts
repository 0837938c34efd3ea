<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>trovik</name>
    <message>
        <source>Configure</source>
        <translation>Einstellen (Programm)</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul (Programm)</translation>
    </message>
</context>
</TS>
