<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>rm5k_plg</name>
    <message>
        <source>Illuminance measurements</source>
        <translation>Измерение освещённости</translation>
    </message>
    <message>
        <source>Resume normal measurements</source>
        <translation>Вернуться к обычным измерениям</translation>
    </message>
    <message>
        <source>Send FindMe command to audibly identify device</source>
        <translation>Подать команду «Найди меня»: прибор отзовётся звуком</translation>
    </message>
    <message>
        <source>Preparing background trimming...</source>
        <translation>Подготовка компенсации фона...</translation>
    </message>
</context>
</TS>
