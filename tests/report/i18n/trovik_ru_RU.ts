<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik</name>
    <message><source>Data report</source><translation>Отчёт по данным</translation></message>
    <message><source>Illuminance</source><translation>Освещённость</translation></message>
    <message><source>of</source><translation>из</translation></message>
    <message><source>Session</source><translation>Сеанс</translation></message>
    <message><source>Appliance</source><translation>Прибор</translation></message>
    <message><source>Timestamp</source><translation>Время</translation></message>
    <message><source>Export MS Excel</source><translation>Экспорт в MS Excel</translation></message>
    <message><source>Export CSV</source><translation>Экспорт в CSV</translation></message>
    <message><source>CSV files (*.csv)|*.csv</source><translation>Файлы CSV (*.csv)|*.csv</translation></message>
    <message><source>Export PDF</source><translation>Экспорт в PDF</translation></message>
    <message><source>Export HTML</source><translation>Экспорт в HTML</translation></message>
    <message><source>Full page</source><translation>Страница целиком</translation></message>
    <message><source>Page width</source><translation>По ширине страницы</translation></message>
    <message><source>Close</source><translation>Закрыть</translation></message>
</context>
</TS>
