<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>trovik</name>
    <message>
        <source>KY Framework</source>
        <translation>KY-Rahmenwerk</translation>
    </message>
    <message>
        <source>About application...</source>
        <translation>Über das Programm...</translation>
    </message>
</context>
</TS>
