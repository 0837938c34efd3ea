<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>kytest</name>
    <message>
        <source>Hello</source>
        <translation>Hallo</translation>
    </message>
    <message>
        <source>Deleting %d records</source>
        <translation>%d Datensätze werden gelöscht</translation>
    </message>
</context>
</TS>
