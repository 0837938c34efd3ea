<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik</name>
    <message>
        <source>The program could not load the workspace.</source>
        <translation>Программа не смогла загрузить рабочую область.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then starts with an empty workspace.</source>
        <translation>Если в причине назван файл, этот файл повреждён: перенесите его из его папки и запустите программу снова; она начнёт с пустой рабочей областью.</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Рабочая область</translation>
    </message>
    <message>
        <source>Data browser</source>
        <translation>Обозреватель данных</translation>
    </message>
    <message>
        <source>Application log</source>
        <translation>Журнал программы</translation>
    </message>
    <message>
        <source>%s [View: %s]</source>
        <translation>%s [Вид: %s]</translation>
    </message>
    <message>
        <source> [Session: %s]</source>
        <translation> [Сеанс: %s]</translation>
    </message>
    <message>
        <source>Show branches</source>
        <translation>Показать ветви</translation>
    </message>
    <message>
        <source>New hyper module</source>
        <translation>Новый гипермодуль</translation>
    </message>
    <message>
        <source>New branch</source>
        <translation>Новая ветвь</translation>
    </message>
    <message>
        <source>Activate all</source>
        <translation>Активировать все</translation>
    </message>
    <message>
        <source>Deactivate all</source>
        <translation>Деактивировать все</translation>
    </message>
</context>
</TS>
