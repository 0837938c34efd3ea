<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>trovik</name>
    <message>
        <source>Session</source>
        <translation>Sitzung</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Session tags</source>
        <translation>Sitzungsmerkmale</translation>
    </message>
    <message>
        <source>Data tables</source>
        <translation>Datentabellen</translation>
    </message>
    <message>
        <source>Dedicated session</source>
        <translation>Eigene Sitzung</translation>
    </message>
    <message>
        <source>Active session</source>
        <translation>Aktive Sitzung</translation>
    </message>
    <message>
        <source>Illuminance</source>
        <translation>Beleuchtungsstärke</translation>
    </message>
    <message>
        <source>Hyper module</source>
        <translation>Hypermodul</translation>
    </message>
    <message>
        <source>Edit session</source>
        <translation>Sitzung bearbeiten</translation>
    </message>
    <message>
        <source>Sessions view:</source>
        <translation>Sitzungsansicht:</translation>
    </message>
</context>
</TS>
