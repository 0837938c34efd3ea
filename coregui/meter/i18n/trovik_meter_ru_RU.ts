<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik_meter</name>
    <message>
        <source>Working mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>Illuminance</source>
        <translation>Освещённость</translation>
    </message>
    <message>
        <source>Luminance</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Luminance measurements</source>
        <translation>Измерение яркости</translation>
    </message>
    <message>
        <source>Illuminance measurements</source>
        <translation>Измерение освещённости</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save data</source>
        <translation>Сохранить данные</translation>
    </message>
    <message>
        <source>Normal mode</source>
        <translation>Обычный режим</translation>
    </message>
    <message>
        <source>Trim bgnd.</source>
        <translation>Комп. фона</translation>
    </message>
    <message>
        <source>Enter background trimming mode</source>
        <translation>Перейти в режим компенсации фона</translation>
    </message>
    <message>
        <source>Autonomous mode</source>
        <translation>Автономный режим</translation>
    </message>
    <message>
        <source>Start measurements in autonomous mode</source>
        <translation>Начать измерения в автономном режиме</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source>Find device</source>
        <translation>Найти прибор</translation>
    </message>
    <message>
        <source>Preparing background trimming, please, wait, &lt;b&gt;%d (sec)&lt;/b&gt; left...</source>
        <translation>Подготовка компенсации фона, подождите, осталось &lt;b&gt;%d с&lt;/b&gt;...</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Раскладка</translation>
    </message>
    <message>
        <source>Configure view layout</source>
        <translation>Настроить раскладку вида</translation>
    </message>
    <message>
        <source>K&lt;sub&gt;p org&lt;/sub&gt;:</source>
        <translation>K&lt;sub&gt;p исх&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>E&lt;sub&gt;org&lt;/sub&gt;:</source>
        <translation>E&lt;sub&gt;исх&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>E&lt;sub&gt;bgnd&lt;/sub&gt;:</source>
        <translation>E&lt;sub&gt;фон&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>&lt;sub&gt;org&lt;/sub&gt;:</source>
        <translation>&lt;sub&gt;исх&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>&lt;sub&gt;bgnd&lt;/sub&gt;:</source>
        <translation>&lt;sub&gt;фон&lt;/sub&gt;:</translation>
    </message>
    <message>
        <source>%d seconds</source>
        <translation>%d с</translation>
    </message>
    <message>
        <source>Unsupported live data class &apos;%s&apos;</source>
        <translation>Неподдерживаемый класс текущих данных &apos;%s&apos;</translation>
    </message>
</context>
</TS>
