<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>gry01_plg</name>
    <message>
        <source>Resume normal working mode</source>
        <translation>Вернуться в обычный режим работы</translation>
    </message>
    <message>
        <source>Send &quot;Find Me&quot; command to audibly identify device</source>
        <translation>Подать команду «Найди меня»: прибор отзовётся звуком</translation>
    </message>
    <message>
        <source>Unsupported live data class &apos;%s&apos;</source>
        <translation>Неподдерживаемый класс текущих данных &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Preparing background trimming...</source>
        <translation>Подготовка компенсации фона...</translation>
    </message>
</context>
</TS>
