<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>kyguitest</name>
    <message><source>Hello</source><translation>Hallo</translation></message>
    <message><source>Open</source><translation>Öffnen</translation></message>
    <message><source>General</source><translation>Allgemein</translation></message>
    <message><source>Enter a name</source><translation>Namen eingeben</translation></message>
    <message><source>Enabled</source><translation>Aktiv</translation></message>
    <message><source>Options</source><translation>Optionen</translation></message>
    <message><source>Open|Open the file</source><translation>Öffnen|Die Datei öffnen</translation></message>
    <message><source>Module</source><translation>Modul</translation></message>
    <message><source>Cancel</source><translation>Abbrechen</translation></message>
    <message><source>Cannot open %s</source><translation>%s kann nicht geöffnet werden</translation></message>
</context>
<context>
    <name>trovik</name>
    <message><source>warning</source><translation>Warnung</translation></message>
</context>
</TS>
