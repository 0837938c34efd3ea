<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>logging_plg</name>
    <message>
        <source>Logging interval (sec)</source>
        <translation>Интервал записи (с)</translation>
    </message>
    <message>
        <source>Logging interval (seconds):</source>
        <translation>Интервал записи (секунды):</translation>
    </message>
    <message>
        <source>New %s session</source>
        <translation>Новый сеанс %s</translation>
    </message>
    <message>
        <source>Existing session handling</source>
        <translation>Продолжение сеанса</translation>
    </message>
    <message>
        <source>Do you want to continue existing session &apos;%s&apos;?
 &apos;Yes&apos; - to continue existing session
 &apos;No&apos; - to create new one
 &apos;Cancel&apos; - to abort</source>
        <translation>Продолжить сеанс &apos;%s&apos;?
 «Да» — продолжить этот сеанс
 «Нет» — создать новый
 «Отмена» — не включать запись</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Configure logger module</source>
        <translation>Настроить модуль регистратора</translation>
    </message>
    <message>
        <source>Vertical Tile span value %d is not supported for &apos;%s&apos;</source>
        <translation>Высота плитки %d не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Logger</source>
        <translation>Регистратор</translation>
    </message>
    <message>
        <source>%s: saving &apos;%s&apos; failed: %s</source>
        <translation>%s: не удалось сохранить &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>%s: its session %lld is gone; recording stopped</source>
        <translation>%s: сеанс %lld удалён; запись остановлена</translation>
    </message>
</context>
</TS>
