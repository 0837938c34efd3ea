<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>kytestplg</name>
    <message>
        <source>Probe</source>
        <translation>Sonde</translation>
    </message>
</context>
</TS>
