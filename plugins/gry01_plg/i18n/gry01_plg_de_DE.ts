<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>gry01_plg</name>
    <message>
        <source>Illuminance measurements</source>
        <translation>Messung der Beleuchtungsstärke</translation>
    </message>
    <message>
        <source>Resume normal working mode</source>
        <translation>Normalbetrieb fortsetzen</translation>
    </message>
    <message>
        <source>Send "Find Me" command to audibly identify device</source>
        <translation>„Find Me“-Befehl senden, um das Gerät am Ton zu erkennen</translation>
    </message>
    <message>
        <source>Unsupported live data class '%s'</source>
        <translation>Nicht unterstützte Klasse der Live-Daten '%s'</translation>
    </message>
</context>
</TS>
