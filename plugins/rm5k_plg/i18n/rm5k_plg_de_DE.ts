<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>rm5k_plg</name>
    <message>
        <source>Illuminance measurments</source>
        <translation>Messung der Beleuchtungsstärke</translation>
    </message>
    <message>
        <source>Resume normal measurements</source>
        <translation>Normale Messungen fortsetzen</translation>
    </message>
    <message>
        <source>Send FindMe command to audibly identify device</source>
        <translation>FindMe-Befehl senden, um das Gerät am Ton zu erkennen</translation>
    </message>
    <message>
        <source>Preparing background trimming...</source>
        <translation>Hintergrundabgleich wird vorbereitet...</translation>
    </message>
</context>
</TS>
