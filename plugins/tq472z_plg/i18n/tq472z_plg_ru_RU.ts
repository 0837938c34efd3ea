<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>tq472z_plg</name>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Const./Geo.</source>
        <translation>Пост./Геомагн.</translation>
    </message>
    <message>
        <source>Const. magnetic/Geomagnetic field mode</source>
        <translation>Режим постоянного магнитного и геомагнитного поля</translation>
    </message>
    <message>
        <source>50 Hz</source>
        <translation>50 Гц</translation>
    </message>
    <message>
        <source>50Hz alternating magnetic field</source>
        <translation>Переменное магнитное поле 50 Гц</translation>
    </message>
    <message>
        <source>Reset measurements</source>
        <translation>Сбросить измерения</translation>
    </message>
    <message>
        <source>Bgnd. save</source>
        <translation>Сохр. фон</translation>
    </message>
    <message>
        <source>Save background (outdoors) field</source>
        <translation>Сохранить фоновое поле (вне помещения)</translation>
    </message>
    <message>
        <source>Save current data</source>
        <translation>Сохранить текущие данные</translation>
    </message>
    <message>
        <source>Bgnd. reset</source>
        <translation>Сброс фона</translation>
    </message>
    <message>
        <source>Reset background (outdoors) data</source>
        <translation>Сбросить фоновые данные (вне помещения)</translation>
    </message>
    <message>
        <source>Att.:</source>
        <translation>Осл.:</translation>
    </message>
    <message>
        <source>Att&lt;sub&gt;max&lt;/sub&gt;:</source>
        <translation>Осл&lt;sub&gt;max&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>B&lt;sub&gt;50Hz&lt;/sub&gt;:</source>
        <translation>B&lt;sub&gt;50Гц&lt;/sub&gt;:</translation>
    </message>
</context>
</TS>
