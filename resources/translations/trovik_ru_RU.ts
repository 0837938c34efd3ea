<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>trovik</name>
    <message>
        <source>trovik</source>
        <translation>trovik</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Рабочая зона</translation>
    </message>
    <message>
        <source>Data browser</source>
        <translation>Обзор данных</translation>
    </message>
    <message>
        <source>Application log</source>
        <translation>Журнал событий</translation>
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
        <source>Shutting down communications. Please, wait...</source>
        <translation>Завершение обмена данными. Пожалуйста, подождите...</translation>
    </message>
    <message>
        <source>About application...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Could not save settings: %s</source>
        <translation>Не удалось сохранить настройки: %s</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>File operations</source>
        <translation>Операции с файлами</translation>
    </message>
    <message>
        <source>Local backup</source>
        <translation>Локальная резервная копия</translation>
    </message>
    <message>
        <source>Perform local database backup</source>
        <translation>Создать локальную резервную копию базы данных</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Exit application</source>
        <translation>Выйти из программы</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Workspace views</source>
        <translation>Виды рабочей зоны</translation>
    </message>
    <message>
        <source>Activate workspace view</source>
        <translation>Перейти к рабочей зоне</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Данные</translation>
    </message>
    <message>
        <source>View persistent data</source>
        <translation>Просмотр сохранённых данных</translation>
    </message>
    <message>
        <source>activate application log view</source>
        <translation>Перейти к журналу событий</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Configure application parameters</source>
        <translation>Настроить параметры программы</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>Показывать подсказки</translation>
    </message>
    <message>
        <source>Show user interface element hints</source>
        <translation>Показывать подсказки к элементам интерфейса</translation>
    </message>
    <message>
        <source>Hide hints</source>
        <translation>Скрывать подсказки</translation>
    </message>
    <message>
        <source>Hide user interface element hints</source>
        <translation>Скрывать подсказки к элементам интерфейса</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Select user interface language</source>
        <translation>Выбрать язык интерфейса</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Application help</source>
        <translation>Справка по программе</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>About application</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Auto Update</source>
        <translation>Автообновление</translation>
    </message>
    <message>
        <source>Toggle application auto update</source>
        <translation>Включить или выключить проверку обновлений при запуске</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>Check online for application updates</source>
        <translation>Проверить наличие обновлений программы</translation>
    </message>
    <message>
        <source>Branches</source>
        <translation>Ветви</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>Модули</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Сеансы</translation>
    </message>
    <message>
        <source>Show branches</source>
        <translation>Показать ветви</translation>
    </message>
    <message>
        <source>Hide branches</source>
        <translation>Скрыть ветви</translation>
    </message>
    <message>
        <source>Show|hide workspace branches list</source>
        <translation>Показать|скрыть список ветвей рабочей области</translation>
    </message>
    <message>
        <source>Activate all</source>
        <translation>Активировать все</translation>
    </message>
    <message>
        <source>Activate all workspace branches</source>
        <translation>Активировать все ветви рабочей области</translation>
    </message>
    <message>
        <source>Deactivate all</source>
        <translation>Деактивировать все</translation>
    </message>
    <message>
        <source>Deactivate all active workspace branches</source>
        <translation>Деактивировать все активные ветви рабочей области</translation>
    </message>
    <message>
        <source>New session</source>
        <translation>Новый сеанс</translation>
    </message>
    <message>
        <source>Create new data session</source>
        <translation>Создать новый сеанс данных</translation>
    </message>
    <message>
        <source>New module</source>
        <translation>Новый модуль</translation>
    </message>
    <message>
        <source>Create new device module</source>
        <translation>Создать новый модуль прибора</translation>
    </message>
    <message>
        <source>New hyper module</source>
        <translation>Новый гипермодуль</translation>
    </message>
    <message>
        <source>Create new hyper module</source>
        <translation>Создать новый гипермодуль</translation>
    </message>
    <message>
        <source>New branch</source>
        <translation>Новая ветвь</translation>
    </message>
    <message>
        <source>Create new workspace communication branch</source>
        <translation>Создать новую ветвь связи рабочей области</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Close module view customization</source>
        <translation>Закончить настройку вида модулей</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Quarlen</source>
        <translation>Quarlen</translation>
    </message>
    <message>
        <source>KY Framework</source>
        <translation>KY Framework</translation>
    </message>
    <message>
        <source>&lt;B&gt;Product:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Version:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Framework:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Framework version:&lt;/B&gt; %s&lt;BR/&gt;</source>
        <translation>&lt;B&gt;Продукт:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Версия:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Платформа:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Версия платформы:&lt;/B&gt; %s&lt;BR/&gt;</translation>
    </message>
    <message>
        <source>Initializing Database layer...</source>
        <translation>Инициализация базы данных...</translation>
    </message>
    <message>
        <source>Initializing GUI core...</source>
        <translation>Инициализация графического ядра...</translation>
    </message>
    <message>
        <source>Initializing main GUI...</source>
        <translation>Инициализация главного окна...</translation>
    </message>
    <message>
        <source>Loading default workspace...</source>
        <translation>Загрузка рабочей области...</translation>
    </message>
    <message>
        <source>Almost ready...</source>
        <translation>Почти готово...</translation>
    </message>
    <message>
        <source>The program could not read its settings or open its database.</source>
        <translation>Программа не смогла прочитать свои настройки или открыть базу данных.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then makes a new one.</source>
        <translation>Если в причине назван файл, этот файл повреждён: перенесите его из его папки и запустите программу снова; она создаст новый.</translation>
    </message>
    <message>
        <source>The program could not load its modules, styles or pictures.</source>
        <translation>Программа не смогла загрузить свои модули, стили или изображения.</translation>
    </message>
    <message>
        <source>Install the program again.</source>
        <translation>Установите программу заново.</translation>
    </message>
    <message>
        <source>The program could not make its main window.</source>
        <translation>Программа не смогла создать главное окно.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again.</source>
        <translation>Если в причине назван файл, этот файл повреждён: перенесите его из его папки и запустите программу снова.</translation>
    </message>
    <message>
        <source>The program could not load the workspace.</source>
        <translation>Программа не смогла загрузить рабочую область.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then starts with an empty workspace.</source>
        <translation>Если в причине назван файл, этот файл повреждён: перенесите его из его папки и запустите программу снова; она начнёт с пустой рабочей областью.</translation>
    </message>
    <message>
        <source>The program could not finish starting.</source>
        <translation>Программа не смогла завершить запуск.</translation>
    </message>
    <message>
        <source>Start the program again.</source>
        <translation>Запустите программу снова.</translation>
    </message>
    <message>
        <source>The program did not close in order.</source>
        <translation>Программа завершилась с ошибкой.</translation>
    </message>
    <message>
        <source>It gave up waiting for: </source>
        <translation>Не дождалась завершения: </translation>
    </message>
    <message>
        <source>The program failed and had to end.</source>
        <translation>В программе произошёл сбой, и она была закрыта.</translation>
    </message>
    <message>
        <source>Select local data backup folder</source>
        <translation>Выберите папку для локальной резервной копии данных</translation>
    </message>
    <message>
        <source>Local backup to %s</source>
        <translation>Локальная резервная копия в %s</translation>
    </message>
    <message>
        <source>Local backup written to %s</source>
        <translation>Локальная резервная копия записана в %s</translation>
    </message>
    <message>
        <source>the program was closed</source>
        <translation>программа была закрыта</translation>
    </message>
    <message>
        <source>Could not write the backup file '%s': %s</source>
        <translation>Не удалось записать файл резервной копии '%s': %s</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>папка не существует</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>запись в папку невозможна</translation>
    </message>
    <message>
        <source>The database was closed during the backup</source>
        <translation>База данных была закрыта во время резервного копирования</translation>
    </message>
    <message>
        <source>No database to back up</source>
        <translation>Нет базы данных для резервного копирования</translation>
    </message>
    <message>
        <source>No backup file given</source>
        <translation>Не указан файл резервной копии</translation>
    </message>
    <message>
        <source>Update check</source>
        <translation>Проверка обновлений</translation>
    </message>
    <message>
        <source>A newer version of %s is available: %s (you have %s).
Download page: %s</source>
        <translation>Доступна новая версия %s: %s (установлена %s).
Страница загрузки: %s</translation>
    </message>
    <message>
        <source>%s %s is up to date.</source>
        <translation>%s %s — последняя версия.</translation>
    </message>
    <message>
        <source>Could not check for updates: %s</source>
        <translation>Не удалось проверить обновления: %s</translation>
    </message>
    <message>
        <source>The update feed address '%s' is not an https address: updates are not checked</source>
        <translation>Адрес ленты обновлений '%s' не является адресом https: обновления не проверяются</translation>
    </message>
    <message>
        <source>The update feed is malformed: %s</source>
        <translation>Лента обновлений повреждена: %s</translation>
    </message>
    <message>
        <source>The update feed names no version of %s</source>
        <translation>В ленте обновлений нет версии %s</translation>
    </message>
    <message>
        <source>The update feed gives a malformed version: '%s'</source>
        <translation>В ленте обновлений неверная версия: '%s'</translation>
    </message>
    <message>
        <source>The update feed gives no download page</source>
        <translation>В ленте обновлений нет страницы загрузки</translation>
    </message>
    <message>
        <source>'%s' is not a version</source>
        <translation>'%s' не является номером версии</translation>
    </message>
    <message>
        <source>No answer within %d seconds</source>
        <translation>Нет ответа в течение %d с</translation>
    </message>
    <message>
        <source>Only https addresses are fetched: %s</source>
        <translation>Загружаются только адреса https: %s</translation>
    </message>
    <message>
        <source>The feed is larger than %d KiB</source>
        <translation>Лента обновлений больше %d КиБ</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>Enter filter string...</source>
        <translation>Введите строку фильтра...</translation>
    </message>
    <message>
        <source>Clear module filter</source>
        <translation>Очистить фильтр модулей</translation>
    </message>
</context>
</TS>
