<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>trovik_meter</name>
    <message>
        <source>Working mode</source>
        <translation>Betriebsart</translation>
    </message>
    <message>
        <source>Illuminance</source>
        <translation>Beleuchtungsstärke</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Leuchtdichte</translation>
    </message>
    <message>
        <source>Luminance measurements</source>
        <translation>Messung der Leuchtdichte</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save data</source>
        <translation>Daten speichern</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Normalbetrieb</translation>
    </message>
    <message>
        <source>Trim bgnd.</source>
        <translation>Hintergr. abgl.</translation>
    </message>
    <message>
        <source>Enter background trimming mode</source>
        <translation>Hintergrundabgleich starten</translation>
    </message>
    <message>
        <source>Autonomous mode</source>
        <translation>Autonomer Betrieb</translation>
    </message>
    <message>
        <source>Start measurements in autonomous mode</source>
        <translation>Messungen im autonomen Betrieb starten</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Find device</source>
        <translation>Gerät finden</translation>
    </message>
    <message>
        <source>Preparing background trimming, please, wait, &lt;b&gt;%d (sec)&lt;/b&gt; left...</source>
        <translation>Hintergrundabgleich wird vorbereitet, bitte warten, noch &lt;b&gt;%d (Sek.)&lt;/b&gt;...</translation>
    </message>
</context>
</TS>
