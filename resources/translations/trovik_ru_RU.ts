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
        <translation>Журнал работы</translation>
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
        <source>More commands</source>
        <translation>Другие команды</translation>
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
        <translation>Резервная копия</translation>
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
        <translation>Настроить</translation>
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
        <translation>Показать или скрыть список ветвей рабочей зоны</translation>
    </message>
    <message>
        <source>Activate all</source>
        <translation>Включить все</translation>
    </message>
    <message>
        <source>Activate all workspace branches</source>
        <translation>Включить все ветви рабочей зоны</translation>
    </message>
    <message>
        <source>Deactivate all</source>
        <translation>Выключить все</translation>
    </message>
    <message>
        <source>Deactivate all active workspace branches</source>
        <translation>Выключить все включённые ветви рабочей зоны</translation>
    </message>
    <message>
        <source>New session</source>
        <translation>Новый сеанс</translation>
    </message>
    <message>
        <source>Create new data session</source>
        <translation>Создать новый сеанс записи данных</translation>
    </message>
    <message>
        <source>Browse sessions</source>
        <translation>Обзор сеансов</translation>
    </message>
    <message>
        <source>Browse recorded sessions, their tags and data tables</source>
        <translation>Просмотреть записанные сеансы, их метки и таблицы данных</translation>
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
        <translation>Создать новую ветвь связи рабочей зоны</translation>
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
        <translation>Загрузка рабочей зоны...</translation>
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
        <translation>Выберите папку для резервной копии данных</translation>
    </message>
    <message>
        <source>Local backup to %s</source>
        <translation>Резервное копирование в %s</translation>
    </message>
    <message>
        <source>Local backup written to %s</source>
        <translation>Резервная копия записана в %s</translation>
    </message>
    <message>
        <source>the program was closed</source>
        <translation>программа была закрыта</translation>
    </message>
    <message>
        <source>Could not write the backup file &apos;%s&apos;: %s</source>
        <translation>Не удалось записать файл резервной копии &apos;%s&apos;: %s</translation>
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
        <source>The update feed address &apos;%s&apos; is not an https address: updates are not checked</source>
        <translation>Адрес ленты обновлений &apos;%s&apos; не является адресом https: обновления не проверяются</translation>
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
        <source>The update feed gives a malformed version: &apos;%s&apos;</source>
        <translation>В ленте обновлений неверная версия: &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The update feed gives no download page</source>
        <translation>В ленте обновлений нет страницы загрузки</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a version</source>
        <translation>&apos;%s&apos; не является номером версии</translation>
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
        <translation>Фильтр модулей...</translation>
    </message>
    <message>
        <source>Clear module filter</source>
        <translation>Очистить фильтр модулей</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Refresh files</source>
        <translation>Обновить файлы</translation>
    </message>
    <message>
        <source>Refresh file system view</source>
        <translation>Обновить список файлов</translation>
    </message>
    <message>
        <source>Download and save selected files</source>
        <translation>Загрузить и сохранить выбранные файлы</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Clear log</source>
        <translation>Очистить журнал</translation>
    </message>
    <message>
        <source>Save log...</source>
        <translation>Сохранить журнал...</translation>
    </message>
    <message>
        <source>Log folder...</source>
        <translation>Папка журнала...</translation>
    </message>
    <message>
        <source>Cannot write the log to %s: %s</source>
        <translation>Не удалось записать журнал в %s: %s</translation>
    </message>
    <message>
        <source>Log folder</source>
        <translation>Папка журнала</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Выбор папки</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Домашняя папка</translation>
    </message>
    <message>
        <source>Folder up</source>
        <translation>На уровень выше</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid value for &apos;%s&apos;</source>
        <translation>&apos;%s&apos; — недопустимое значение для &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The control &apos;%s&apos; has no property &apos;%s&apos;</source>
        <translation>У элемента &apos;%s&apos; нет свойства &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Class:</source>
        <translation>Класс:</translation>
    </message>
    <message>
        <source>The class &apos;%s&apos; makes no configurable object</source>
        <translation>Класс &apos;%s&apos; не создаёт настраиваемый объект</translation>
    </message>
    <message>
        <source>There is no object to configure</source>
        <translation>Нет объекта для настройки</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Параметры подключения</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a channel class</source>
        <translation>&apos;%s&apos; не является классом канала</translation>
    </message>
    <message>
        <source>Database engine error</source>
        <translation>Ошибка ядра базы данных</translation>
    </message>
    <message>
        <source>The frame made for hyper module type &apos;%s&apos; is of a wrong kind</source>
        <translation>Вид, созданный для гипермодуля типа &apos;%s&apos;, имеет неверный тип</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Показать все</translation>
    </message>
    <message>
        <source>Make all elements visible</source>
        <translation>Сделать видимыми все элементы</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Make element visible</source>
        <translation>Сделать элемент видимым</translation>
    </message>
    <message>
        <source>All hidden</source>
        <translation>Скрыть все</translation>
    </message>
    <message>
        <source>Make all elements hidden</source>
        <translation>Скрыть все элементы</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Make element hidden</source>
        <translation>Скрыть элемент</translation>
    </message>
    <message>
        <source>Data node tags:</source>
        <translation>Метки модуля данных:</translation>
    </message>
    <message>
        <source>Save data</source>
        <translation>Сохранить данные</translation>
    </message>
    <message>
        <source>The view of device type %u is not a node-data view</source>
        <translation>Вид прибора типа %u не является видом модуля данных</translation>
    </message>
    <message>
        <source>The layout of the view &apos;%s&apos; cannot be stored: it has no fixed name</source>
        <translation>Раскладку вида &apos;%s&apos; нельзя сохранить: у него нет постоянного имени</translation>
    </message>
    <message>
        <source>Horizontal Tile span value %d is not supported for &apos;%s&apos;</source>
        <translation>Ширина плитки %d не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Vertical Tile span value %d is not supported for &apos;%s&apos;</source>
        <translation>Высота плитки %d не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Full Tile span is not supported for &apos;%s&apos;</source>
        <translation>Плитка во всю ширину не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Select Hyper Module type:</source>
        <translation>Выберите тип гипермодуля:</translation>
    </message>
    <message>
        <source>Enter new hyper module name:</source>
        <translation>Введите имя нового гипермодуля:</translation>
    </message>
    <message>
        <source>Create new Hyper Module</source>
        <translation>Новый гипермодуль</translation>
    </message>
    <message>
        <source>Edit Hyper Module</source>
        <translation>Изменение гипермодуля</translation>
    </message>
    <message>
        <source>Hyper module type:</source>
        <translation>Тип гипермодуля:</translation>
    </message>
    <message>
        <source>Module parameters</source>
        <translation>Параметры модуля</translation>
    </message>
    <message>
        <source>Module tags</source>
        <translation>Метки модуля</translation>
    </message>
    <message>
        <source>New Session</source>
        <translation>Новый сеанс</translation>
    </message>
    <message>
        <source>Delete session</source>
        <translation>Удалить сеанс</translation>
    </message>
    <message>
        <source>Do you want to delete session &apos;%s&apos;? All session data will be unrecoverably deleted as well.</source>
        <translation>Удалить сеанс &apos;%s&apos;? Все данные сеанса также будут безвозвратно удалены.</translation>
    </message>
    <message>
        <source>Unlink</source>
        <translation>Отвязать</translation>
    </message>
    <message>
        <source>Unlink data from hyper module</source>
        <translation>Отвязать данные от гипермодуля</translation>
    </message>
    <message>
        <source>View saved data</source>
        <translation>Просмотреть сохранённые данные</translation>
    </message>
    <message>
        <source>Remove communication branch</source>
        <translation>Удаление ветви связи</translation>
    </message>
    <message>
        <source>Do you want to delete workspace branch &apos;%s&apos;?</source>
        <translation>Удалить ветвь рабочей зоны &apos;%s&apos;?</translation>
    </message>
    <message>
        <source>The GUI core is not there to ask for a session</source>
        <translation>Графическое ядро не запущено: сеанс не запросить</translation>
    </message>
    <message>
        <source>Data of module &apos;%s&apos; was not saved: the device is not online</source>
        <translation>Данные модуля &apos;%s&apos; не сохранены: прибор не на связи</translation>
    </message>
    <message>
        <source>Data of module &apos;%s&apos; was not saved: there is no reading to save</source>
        <translation>Данные модуля &apos;%s&apos; не сохранены: нет показаний для сохранения</translation>
    </message>
    <message>
        <source>Delete module</source>
        <translation>Удаление модуля</translation>
    </message>
    <message>
        <source>Do you want to delete module &apos;%s&apos;?</source>
        <translation>Удалить модуль &apos;%s&apos;?</translation>
    </message>
    <message>
        <source>Unlink module</source>
        <translation>Отвязка модуля</translation>
    </message>
    <message>
        <source>Do you want to unlink module &apos;%s&apos; from hypermodule?</source>
        <translation>Отвязать модуль &apos;%s&apos; от гипермодуля?</translation>
    </message>
    <message>
        <source>Delete hyper module</source>
        <translation>Удаление гипермодуля</translation>
    </message>
    <message>
        <source>Do you want to delete hyper module &apos;%s&apos;?</source>
        <translation>Удалить гипермодуль &apos;%s&apos;?</translation>
    </message>
    <message>
        <source>No modules linked</source>
        <translation>Нет привязанных модулей</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Модуль</translation>
    </message>
    <message>
        <source>No workspace branches were created</source>
        <translation>Ветви рабочей зоны не созданы</translation>
    </message>
    <message>
        <source>No data available</source>
        <translation>Нет данных</translation>
    </message>
    <message>
        <source>Branch name:</source>
        <translation>Имя ветви:</translation>
    </message>
    <message>
        <source>Branch description</source>
        <translation>Описание ветви</translation>
    </message>
    <message>
        <source>Activate branch automatically</source>
        <translation>Включать ветвь автоматически</translation>
    </message>
    <message>
        <source>Peer to peer branch mode</source>
        <translation>Режим «точка — точка»</translation>
    </message>
    <message>
        <source>Create Workspace branch</source>
        <translation>Новая ветвь рабочей зоны</translation>
    </message>
    <message>
        <source>Configure Workspace branch</source>
        <translation>Настройка ветви рабочей зоны</translation>
    </message>
    <message>
        <source>The picture of image &apos;%s&apos; is missing</source>
        <translation>Нет рисунка для изображения &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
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
        <source>Working mode</source>
        <translation>Режим работы</translation>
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
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На связи</translation>
    </message>
    <message>
        <source>Stalled</source>
        <translation>Нет ответа</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не на связи</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Default Workspace</source>
        <translation>Рабочая зона по умолчанию</translation>
    </message>
    <message>
        <source>Branch %d</source>
        <translation>Ветвь %d</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>График</translation>
    </message>
    <message>
        <source>Grid and Chart</source>
        <translation>Таблица и график</translation>
    </message>
    <message>
        <source>Session:</source>
        <translation>Сеанс:</translation>
    </message>
    <message>
        <source>Appliance:</source>
        <translation>Прибор:</translation>
    </message>
    <message>
        <source>Data type:</source>
        <translation>Тип данных:</translation>
    </message>
    <message>
        <source>Click to select session...</source>
        <translation>Выберите сеанс...</translation>
    </message>
    <message>
        <source>Click to select appliance...</source>
        <translation>Выберите прибор...</translation>
    </message>
    <message>
        <source>Click to select data type...</source>
        <translation>Выберите тип данных...</translation>
    </message>
    <message>
        <source>Data view:</source>
        <translation>Вид данных:</translation>
    </message>
    <message>
        <source>Data views:</source>
        <translation>Виды данных:</translation>
    </message>
    <message>
        <source>Charting options:</source>
        <translation>Параметры графика:</translation>
    </message>
    <message>
        <source>Could not display data: data selection is incomplete.
Select session, appliance, and data type in fields above.</source>
        <translation>Нельзя показать данные: выбор не завершён.
Выберите сеанс, прибор и тип данных в полях выше.</translation>
    </message>
    <message>
        <source>No record matches the active filters.
Show the filter to change it, or deactivate the filter.</source>
        <translation>Ни одна запись не подходит под включённые фильтры.
Покажите фильтр, чтобы изменить его, или выключите фильтр.</translation>
    </message>
    <message>
        <source>No record is stored for this selection.</source>
        <translation>Для этого выбора нет сохранённых записей.</translation>
    </message>
    <message>
        <source>Data editing commands</source>
        <translation>Команды правки данных</translation>
    </message>
    <message>
        <source>Hide filter</source>
        <translation>Скрыть фильтр</translation>
    </message>
    <message>
        <source>Show filter</source>
        <translation>Показать фильтр</translation>
    </message>
    <message>
        <source>Show data filtering panel</source>
        <translation>Показать панель фильтра данных</translation>
    </message>
    <message>
        <source>Enable or disable Data filtering</source>
        <translation>Включить или выключить фильтр данных</translation>
    </message>
    <message>
        <source>Delete selected data</source>
        <translation>Удалить выбранные данные</translation>
    </message>
    <message>
        <source>Edit Data tags</source>
        <translation>Изменить метки данных</translation>
    </message>
    <message>
        <source>Edit tags for currently selected data record</source>
        <translation>Изменить метки выбранной записи данных</translation>
    </message>
    <message>
        <source>Delete selected data records</source>
        <translation>Удалить выбранные записи данных</translation>
    </message>
    <message>
        <source>Hide configuration</source>
        <translation>Скрыть настройки</translation>
    </message>
    <message>
        <source>Show configuration</source>
        <translation>Показать настройки</translation>
    </message>
    <message>
        <source>Deactivate filter</source>
        <translation>Выключить фильтр</translation>
    </message>
    <message>
        <source>Activate filter</source>
        <translation>Включить фильтр</translation>
    </message>
    <message>
        <source>Delete records</source>
        <translation>Удалить записи</translation>
    </message>
    <message>
        <source>Delete (%d) records</source>
        <translation>Удалить записи (%d)</translation>
    </message>
    <message>
        <source>Edit Tags for data record</source>
        <translation>Метки записи данных</translation>
    </message>
    <message>
        <source>Filter scope</source>
        <translation>Область фильтра</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is no logical operator</source>
        <translation>&apos;%s&apos; не является логической операцией</translation>
    </message>
    <message>
        <source>The filter pane cannot show the filter element &apos;%s&apos;</source>
        <translation>Панель фильтра не может показать элемент фильтра &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The filter names the column &apos;%s&apos;, which the filter pane does not offer</source>
        <translation>Фильтр ссылается на столбец &apos;%s&apos;, которого нет в панели фильтра</translation>
    </message>
    <message>
        <source>The filter row &apos;%s&apos; names no column</source>
        <translation>В строке фильтра &apos;%s&apos; не указан столбец</translation>
    </message>
    <message>
        <source>Tag with id: %s is not defined</source>
        <translation>Метка с идентификатором %s не определена</translation>
    </message>
    <message>
        <source>Add Tag</source>
        <translation>Добавить метку</translation>
    </message>
    <message>
        <source>Add Tag lookup</source>
        <translation>Добавить условие по метке</translation>
    </message>
    <message>
        <source>Add Value lookup</source>
        <translation>Добавить условие по значению</translation>
    </message>
    <message>
        <source>Add tag value lookup expression</source>
        <translation>Добавить условие по значению метки</translation>
    </message>
    <message>
        <source>Insert tag value</source>
        <translation>Вставить значение метки</translation>
    </message>
    <message>
        <source>Insert tag value criteria under specific tag criteria</source>
        <translation>Вставить условие по значению в условие по метке</translation>
    </message>
    <message>
        <source>Enter %&lt;pattern&gt;</source>
        <translation>Введите %&lt;образец&gt;</translation>
    </message>
    <message>
        <source>FALSE</source>
        <translation>ЛОЖЬ</translation>
    </message>
    <message>
        <source>TRUE</source>
        <translation>ИСТИНА</translation>
    </message>
    <message>
        <source>Delete selected tag record</source>
        <translation>Удалить выбранную метку</translation>
    </message>
    <message>
        <source>Do you want to delete tag &apos;%s&apos;?</source>
        <translation>Удалить метку &apos;%s&apos;?</translation>
    </message>
    <message>
        <source>Sessions view:</source>
        <translation>Список сеансов:</translation>
    </message>
    <message>
        <source>Could not find session with id=%s</source>
        <translation>Не найден сеанс с идентификатором %s</translation>
    </message>
    <message>
        <source>Session name:</source>
        <translation>Имя сеанса:</translation>
    </message>
    <message>
        <source>Session description:</source>
        <translation>Описание сеанса:</translation>
    </message>
    <message>
        <source>Session tags:</source>
        <translation>Метки сеанса:</translation>
    </message>
    <message>
        <source>Create new session</source>
        <translation>Новый сеанс</translation>
    </message>
    <message>
        <source>Edit session parameters</source>
        <translation>Параметры сеанса</translation>
    </message>
    <message>
        <source>Session Timestamp: %s</source>
        <translation>Начало сеанса: %s</translation>
    </message>
    <message>
        <source>Could not load report template &apos;%s&apos; for the data table &apos;%s&apos;</source>
        <translation>Не удалось загрузить шаблон отчёта &apos;%s&apos; для таблицы данных &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Вернуть</translation>
    </message>
    <message>
        <source>Select Tag:</source>
        <translation>Выберите метку:</translation>
    </message>
    <message>
        <source>Enter tag value (optional):</source>
        <translation>Введите значение метки (необязательно):</translation>
    </message>
    <message>
        <source>Add new tag record</source>
        <translation>Новая метка</translation>
    </message>
    <message>
        <source>Edit tag record</source>
        <translation>Изменение метки</translation>
    </message>
    <message>
        <source>Show series:</source>
        <translation>Показать ряды:</translation>
    </message>
    <message>
        <source>Series color:</source>
        <translation>Цвет ряда:</translation>
    </message>
    <message>
        <source>Series line width:</source>
        <translation>Толщина линии ряда:</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Метка</translation>
    </message>
    <message>
        <source>Filter element &apos;%s&apos; is not supported in Tag filter builder</source>
        <translation>Элемент фильтра &apos;%s&apos; не поддерживается фильтром по меткам</translation>
    </message>
    <message>
        <source>The filter is not complete</source>
        <translation>Фильтр не завершён</translation>
    </message>
    <message>
        <source>Field &apos;%s&apos; is not supported in Tag filter in current context</source>
        <translation>Поле &apos;%s&apos; не поддерживается фильтром по меткам в этом месте</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a tag id</source>
        <translation>&apos;%s&apos; не является идентификатором метки</translation>
    </message>
    <message>
        <source>Tag filter builder does not support arbitrary nested scopes</source>
        <translation>Фильтр по меткам не поддерживает произвольно вложенные области</translation>
    </message>
    <message>
        <source>Logical operation AND expected for Tag values scope, got &apos;%s&apos;</source>
        <translation>Для области значений меток ожидается операция AND, получено &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Scope expression expected for Tag values criteria</source>
        <translation>Для условий по значениям меток ожидается область</translation>
    </message>
    <message>
        <source>Filter scope already have Tag ID field &apos;%s&apos;</source>
        <translation>В области фильтра уже есть поле метки &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Binary operator &apos;%s&apos; is not supported in Tag filter</source>
        <translation>Операция &apos;%s&apos; не поддерживается фильтром по меткам</translation>
    </message>
    <message>
        <source>Filter operation &apos;%s&apos; is not supported in Tag filter builder</source>
        <translation>Операция фильтра &apos;%s&apos; не поддерживается фильтром по меткам</translation>
    </message>
    <message>
        <source>Add field</source>
        <translation>Добавить поле</translation>
    </message>
    <message>
        <source>Add field filtering expression</source>
        <translation>Добавить условие по полю</translation>
    </message>
    <message>
        <source>Insert field</source>
        <translation>Вставить поле</translation>
    </message>
    <message>
        <source>Insert field expression into scope</source>
        <translation>Вставить условие по полю в область</translation>
    </message>
    <message>
        <source>Add scope</source>
        <translation>Добавить область</translation>
    </message>
    <message>
        <source>Add expressions scope</source>
        <translation>Добавить область условий</translation>
    </message>
    <message>
        <source>Enter value</source>
        <translation>Введите значение</translation>
    </message>
    <message>
        <source>Could not load report template &apos;%s&apos;</source>
        <translation>Не удалось загрузить шаблон отчёта &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Report function &apos;%s&apos; is not a declaration</source>
        <translation>Функция отчёта &apos;%s&apos; не является объявлением</translation>
    </message>
    <message>
        <source>The report query names {dtable}, which has no value</source>
        <translation>В запросе отчёта есть {dtable}, но у него нет значения</translation>
    </message>
    <message>
        <source>The report query has no column &apos;%s&apos;</source>
        <translation>В запросе отчёта нет столбца &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The report has no columns</source>
        <translation>В отчёте нет столбцов</translation>
    </message>
    <message>
        <source>No report template is loaded</source>
        <translation>Шаблон отчёта не загружен</translation>
    </message>
    <message>
        <source>The report query has no key column &apos;%s&apos;</source>
        <translation>В запросе отчёта нет ключевого столбца &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The report query has no group column &apos;%s&apos;</source>
        <translation>В запросе отчёта нет столбца группировки &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The report is not prepared</source>
        <translation>Отчёт не подготовлен</translation>
    </message>
    <message>
        <source>Could not start printing</source>
        <translation>Не удалось начать печать</translation>
    </message>
    <message>
        <source>Could not start printing page %d</source>
        <translation>Не удалось начать печать страницы %d</translation>
    </message>
    <message>
        <source>Report template: &apos;%s&apos; of &lt;%s&gt; is not a number</source>
        <translation>Шаблон отчёта: &apos;%s&apos; в &lt;%s&gt; не является числом</translation>
    </message>
    <message>
        <source>Report template: unknown page size &apos;%s&apos;</source>
        <translation>Шаблон отчёта: неизвестный размер страницы &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Report template: unknown orientation &apos;%s&apos;</source>
        <translation>Шаблон отчёта: неизвестная ориентация &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Report template: &lt;columns&gt; is missing</source>
        <translation>Шаблон отчёта: нет элемента &lt;columns&gt;</translation>
    </message>
    <message>
        <source>Report template: &lt;described&gt; is given twice</source>
        <translation>Шаблон отчёта: элемент &lt;described&gt; указан дважды</translation>
    </message>
    <message>
        <source>Report template: unknown element &lt;%s&gt; in &lt;columns&gt;</source>
        <translation>Шаблон отчёта: неизвестный элемент &lt;%s&gt; в &lt;columns&gt;</translation>
    </message>
    <message>
        <source>Report template: a &lt;column&gt; without a field</source>
        <translation>Шаблон отчёта: элемент &lt;column&gt; без поля</translation>
    </message>
    <message>
        <source>Report template &apos;%s&apos;: %s</source>
        <translation>Шаблон отчёта &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>%s (line %d)</source>
        <translation>%s (строка %d)</translation>
    </message>
    <message>
        <source>Report template &apos;%s&apos;: the root element is not &lt;report&gt;</source>
        <translation>Шаблон отчёта &apos;%s&apos;: корневой элемент не &lt;report&gt;</translation>
    </message>
    <message>
        <source>Report template: &lt;group&gt; without &apos;by&apos;</source>
        <translation>Шаблон отчёта: элемент &lt;group&gt; без &apos;by&apos;</translation>
    </message>
    <message>
        <source>Report template: &lt;query&gt; is missing or empty</source>
        <translation>Шаблон отчёта: элемент &lt;query&gt; отсутствует или пуст</translation>
    </message>
    <message>
        <source>Could not write &apos;%s&apos;: %s</source>
        <translation>Не удалось записать &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Could not write &apos;%s&apos;</source>
        <translation>Не удалось записать &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Unknown report column type &apos;%s&apos;</source>
        <translation>Неизвестный тип столбца отчёта &apos;%s&apos;</translation>
    </message>
    <message>
        <source>The report has no database connection</source>
        <translation>У отчёта нет подключения к базе данных</translation>
    </message>
    <message>
        <source>The report query must be a SELECT</source>
        <translation>Запрос отчёта должен быть запросом SELECT</translation>
    </message>
    <message>
        <source>The report query parameter &apos;:%s&apos; has no value</source>
        <translation>У параметра запроса отчёта &apos;:%s&apos; нет значения</translation>
    </message>
    <message>
        <source>%d rows do not fit into one sheet of %s</source>
        <translation>%d строк не помещаются на один лист %s</translation>
    </message>
    <message>
        <source>Could not create the workbook %s</source>
        <translation>Не удалось создать книгу %s</translation>
    </message>
    <message>
        <source>Could not write the workbook %s: %s</source>
        <translation>Не удалось записать книгу %s: %s</translation>
    </message>
    <message>
        <source>The workbook %s has no sheet to write to</source>
        <translation>В книге %s нет листа для записи</translation>
    </message>
    <message>
        <source>The workbook %s cannot hold a cell at row %d</source>
        <translation>Книга %s не может содержать ячейку в строке %d</translation>
    </message>
    <message>
        <source>Could not add the sheet &apos;%s&apos; to %s</source>
        <translation>Не удалось добавить лист &apos;%s&apos; в %s</translation>
    </message>
    <message>
        <source>Add item</source>
        <translation>Добавить элемент</translation>
    </message>
    <message>
        <source>Delete item</source>
        <translation>Удалить элемент</translation>
    </message>
    <message>
        <source>The column descriptions are not open</source>
        <translation>Описания столбцов не открыты</translation>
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
        <source>Microclimate</source>
        <translation>Микроклимат</translation>
    </message>
    <message>
        <source>Electrostatic field</source>
        <translation>Электростатическое поле</translation>
    </message>
    <message>
        <source>Magnetic field (constant, geomagnetic)</source>
        <translation>Магнитное поле (постоянное, геомагнитное)</translation>
    </message>
    <message>
        <source>Magnetic field (50 Hz)</source>
        <translation>Магнитное поле (50 Гц)</translation>
    </message>
    <message>
        <source>Timestamp</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>When the reading was taken</source>
        <translation>Когда получено показание</translation>
    </message>
    <message>
        <source>Illuminance E</source>
        <translation>Освещённость E</translation>
    </message>
    <message>
        <source>Pulsation coefficient</source>
        <translation>Коэффициент пульсации</translation>
    </message>
    <message>
        <source>Light pulsation coefficient Kp</source>
        <translation>Коэффициент пульсации освещённости Kp</translation>
    </message>
    <message>
        <source>Illuminance, measured</source>
        <translation>Освещённость измеренная</translation>
    </message>
    <message>
        <source>Illuminance before background compensation</source>
        <translation>Освещённость до компенсации фона</translation>
    </message>
    <message>
        <source>Pulsation coefficient, measured</source>
        <translation>Коэффициент пульсации измеренный</translation>
    </message>
    <message>
        <source>Pulsation coefficient before background compensation</source>
        <translation>Коэффициент пульсации до компенсации фона</translation>
    </message>
    <message>
        <source>Background illuminance</source>
        <translation>Фоновая освещённость</translation>
    </message>
    <message>
        <source>Background illuminance taken in trimming mode</source>
        <translation>Фоновая освещённость, измеренная в режиме компенсации фона</translation>
    </message>
    <message>
        <source>Luminance L</source>
        <translation>Яркость L</translation>
    </message>
    <message>
        <source>Luminance, measured</source>
        <translation>Яркость измеренная</translation>
    </message>
    <message>
        <source>Luminance before background compensation</source>
        <translation>Яркость до компенсации фона</translation>
    </message>
    <message>
        <source>Background luminance</source>
        <translation>Фоновая яркость</translation>
    </message>
    <message>
        <source>Background luminance taken in trimming mode</source>
        <translation>Фоновая яркость, измеренная в режиме компенсации фона</translation>
    </message>
    <message>
        <source>Air temperature</source>
        <translation>Температура воздуха</translation>
    </message>
    <message>
        <source>Air temperature TA</source>
        <translation>Температура воздуха TA</translation>
    </message>
    <message>
        <source>Relative humidity</source>
        <translation>Относительная влажность</translation>
    </message>
    <message>
        <source>Relative humidity RH</source>
        <translation>Относительная влажность RH</translation>
    </message>
    <message>
        <source>Dew point</source>
        <translation>Точка росы</translation>
    </message>
    <message>
        <source>Dew point temperature TD</source>
        <translation>Температура точки росы TD</translation>
    </message>
    <message>
        <source>Wet-bulb temperature</source>
        <translation>Температура смоченного термометра</translation>
    </message>
    <message>
        <source>Natural wet-bulb temperature TW</source>
        <translation>Температура естественного смоченного термометра TW</translation>
    </message>
    <message>
        <source>Globe temperature</source>
        <translation>Температура чёрной сферы</translation>
    </message>
    <message>
        <source>Black globe temperature TG</source>
        <translation>Температура внутри чёрной сферы TG</translation>
    </message>
    <message>
        <source>WBGT index</source>
        <translation>Индекс WBGT</translation>
    </message>
    <message>
        <source>Wet-bulb globe temperature index indoors</source>
        <translation>Индекс тепловой нагрузки среды (WBGT) в помещении</translation>
    </message>
    <message>
        <source>WBGT index, sun</source>
        <translation>Индекс WBGT на солнце</translation>
    </message>
    <message>
        <source>Wet-bulb globe temperature index in the sun</source>
        <translation>Индекс тепловой нагрузки среды (WBGT) на солнце</translation>
    </message>
    <message>
        <source>Radiant temperature</source>
        <translation>Радиационная температура</translation>
    </message>
    <message>
        <source>Mean radiant temperature TR</source>
        <translation>Средняя радиационная температура TR</translation>
    </message>
    <message>
        <source>Operative temperature</source>
        <translation>Операционная температура</translation>
    </message>
    <message>
        <source>Operative temperature T0</source>
        <translation>Операционная температура T0</translation>
    </message>
    <message>
        <source>Absolute humidity</source>
        <translation>Абсолютная влажность</translation>
    </message>
    <message>
        <source>Absolute humidity W</source>
        <translation>Абсолютная влажность W</translation>
    </message>
    <message>
        <source>Air velocity</source>
        <translation>Скорость движения воздуха</translation>
    </message>
    <message>
        <source>Air velocity V</source>
        <translation>Скорость движения воздуха V</translation>
    </message>
    <message>
        <source>Air pressure</source>
        <translation>Атмосферное давление</translation>
    </message>
    <message>
        <source>Atmospheric pressure P</source>
        <translation>Атмосферное давление P</translation>
    </message>
    <message>
        <source>Field strength</source>
        <translation>Напряжённость поля</translation>
    </message>
    <message>
        <source>Electrostatic field strength E</source>
        <translation>Напряжённость электростатического поля E</translation>
    </message>
    <message>
        <source>Field strength, minimum</source>
        <translation>Напряжённость поля, минимум</translation>
    </message>
    <message>
        <source>Least field strength since the last reset</source>
        <translation>Наименьшая напряжённость поля с последнего сброса</translation>
    </message>
    <message>
        <source>Field strength, maximum</source>
        <translation>Напряжённость поля, максимум</translation>
    </message>
    <message>
        <source>Greatest field strength since the last reset</source>
        <translation>Наибольшая напряжённость поля с последнего сброса</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Seconds since the last reset</source>
        <translation>Секунды с последнего сброса</translation>
    </message>
    <message>
        <source>Magnetic induction</source>
        <translation>Магнитная индукция</translation>
    </message>
    <message>
        <source>Constant magnetic induction B</source>
        <translation>Индукция постоянного магнитного поля B</translation>
    </message>
    <message>
        <source>Magnetic induction, minimum</source>
        <translation>Магнитная индукция, минимум</translation>
    </message>
    <message>
        <source>Least induction since the last reset</source>
        <translation>Наименьшая индукция с последнего сброса</translation>
    </message>
    <message>
        <source>Magnetic induction, maximum</source>
        <translation>Магнитная индукция, максимум</translation>
    </message>
    <message>
        <source>Greatest induction since the last reset</source>
        <translation>Наибольшая индукция с последнего сброса</translation>
    </message>
    <message>
        <source>Outdoor induction</source>
        <translation>Индукция вне помещения</translation>
    </message>
    <message>
        <source>Background (outdoor) induction Baux</source>
        <translation>Фоновая индукция (вне помещения) Baux</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Ослабление</translation>
    </message>
    <message>
        <source>Attenuation of the geomagnetic field</source>
        <translation>Коэффициент ослабления геомагнитного поля</translation>
    </message>
    <message>
        <source>Attenuation, maximum</source>
        <translation>Ослабление, максимум</translation>
    </message>
    <message>
        <source>Greatest attenuation since the last reset</source>
        <translation>Наибольшее ослабление с последнего сброса</translation>
    </message>
    <message>
        <source>Magnetic induction, 50 Hz</source>
        <translation>Магнитная индукция, 50 Гц</translation>
    </message>
    <message>
        <source>Alternating magnetic induction B50Hz</source>
        <translation>Индукция переменного магнитного поля B50Гц</translation>
    </message>
    <message>
        <source>When the session starts</source>
        <translation>Начало сеанса</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>The session&apos;s name</source>
        <translation>Имя сеанса</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Free text about the session</source>
        <translation>Произвольное описание сеанса</translation>
    </message>
    <message>
        <source>Dedicated</source>
        <translation>Выделенный</translation>
    </message>
    <message>
        <source>Recorded by one source (logger, file import)</source>
        <translation>Записан одним источником (регистратор, импорт файлов)</translation>
    </message>
    <message>
        <source>Appliance ID</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>The device a record came from</source>
        <translation>Прибор, от которого получена запись</translation>
    </message>
    <message>
        <source>Hub ID</source>
        <translation>Концентратор</translation>
    </message>
    <message>
        <source>The hub or program that recorded the data</source>
        <translation>Концентратор или программа, записавшие данные</translation>
    </message>
    <message>
        <source>Hyper module</source>
        <translation>Гипермодуль</translation>
    </message>
    <message>
        <source>The hyper module that recorded the data</source>
        <translation>Гипермодуль, записавший данные</translation>
    </message>
    <message>
        <source>Second appliance ID</source>
        <translation>Второй прибор</translation>
    </message>
    <message>
        <source>A second device of an imported recording</source>
        <translation>Второй прибор импортированной записи</translation>
    </message>
    <message>
        <source>%S seconds</source>
        <translation>%S с</translation>
    </message>
    <message>
        <source>%M minutes, %S seconds</source>
        <translation>%M мин %S с</translation>
    </message>
    <message>
        <source>%H hours, %M minutes, %S seconds</source>
        <translation>%H ч %M мин %S с</translation>
    </message>
    <message>
        <source>%D days, %H hours, %M minutes, %S seconds</source>
        <translation>%D сут %H ч %M мин %S с</translation>
    </message>
    <message>
        <source>%E weeks, %D days, %H hours, %M minutes, %S seconds</source>
        <translation>%E нед %D сут %H ч %M мин %S с</translation>
    </message>
    <message>
        <source>The database %1$s could not be opened: %2$s
No database is open: nothing can be recorded.</source>
        <translation>Не удалось открыть базу данных %1$s: %2$s
База данных не открыта: записывать данные нельзя.</translation>
    </message>
    <message>
        <source>The database %1$s could not be opened: %2$s
</source>
        <translation>Не удалось открыть базу данных %1$s: %2$s
</translation>
    </message>
    <message>
        <source>No database is open: nothing can be recorded.</source>
        <translation>База данных не открыта: записывать данные нельзя.</translation>
    </message>
    <message>
        <source>Database schema is incompatible with the current software</source>
        <translation>Схема базы данных несовместима с этой версией программы</translation>
    </message>
    <message>
        <source>Could not delete the file %s</source>
        <translation>Не удалось удалить файл %s</translation>
    </message>
    <message>
        <source>Unknown data table &apos;%s&apos;</source>
        <translation>Неизвестная таблица данных &apos;%s&apos;</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid date and time</source>
        <translation>&apos;%s&apos; не является датой и временем</translation>
    </message>
    <message>
        <source>Could not delete currently active session</source>
        <translation>Нельзя удалить текущий сеанс</translation>
    </message>
    <message>
        <source>The core script is not loaded</source>
        <translation>Основной сценарий не загружен</translation>
    </message>
    <message>
        <source>The insert into &apos;%s&apos; takes %s values</source>
        <translation>Вставка в &apos;%s&apos; принимает значений: %s</translation>
    </message>
    <message>
        <source>The application core is not running</source>
        <translation>Ядро программы не запущено</translation>
    </message>
    <message>
        <source>Tag &apos;%s&apos; is not defined</source>
        <translation>Метка &apos;%s&apos; не определена</translation>
    </message>
    <message>
        <source>Tag &apos;%s&apos; record is not found</source>
        <translation>Запись метки &apos;%s&apos; не найдена</translation>
    </message>
    <message>
        <source>No tag table to append the tag &apos;%s&apos; to</source>
        <translation>Нет таблицы меток для добавления метки &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Unknown tag table &apos;%s&apos;</source>
        <translation>Неизвестная таблица меток &apos;%s&apos;</translation>
    </message>
    <message>
        <source>HyperModule &apos;%s&apos; already exists</source>
        <translation>Гипермодуль &apos;%s&apos; уже существует</translation>
    </message>
    <message>
        <source>HyperModule &apos;%s&apos; does not exist</source>
        <translation>Гипермодуль &apos;%s&apos; не существует</translation>
    </message>
    <message>
        <source>The branch maintenance is running</source>
        <translation>Идёт обслуживание ветвей</translation>
    </message>
    <message>
        <source>No channel of the class %s can be created</source>
        <translation>Нельзя создать канал класса %s</translation>
    </message>
    <message>
        <source>Branch &apos;%s&apos; has no I/O master</source>
        <translation>У ветви &apos;%s&apos; нет ведущего устройства обмена</translation>
    </message>
    <message>
        <source>Could not remove device node &apos;%s&apos; while it&apos;s not Offline</source>
        <translation>Нельзя удалить узел прибора &apos;%s&apos;, пока он на связи</translation>
    </message>
    <message>
        <source>There is no workspace to save</source>
        <translation>Нет рабочей зоны для сохранения</translation>
    </message>
    <message>
        <source>The workspace script is not loaded</source>
        <translation>Сценарий рабочей зоны не загружен</translation>
    </message>
    <message>
        <source>NodeData module &apos;%s&apos; is already linked to HyperModule</source>
        <translation>Модуль данных &apos;%s&apos; уже привязан к гипермодулю</translation>
    </message>
    <message>
        <source>NodeData module &apos;%s&apos; is not supported by HyperModule &apos;%s&apos;</source>
        <translation>Модуль данных &apos;%s&apos; не поддерживается гипермодулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>NodeData module &apos;%s&apos; is not linked to HyperModule &apos;%s&apos;</source>
        <translation>Модуль данных &apos;%s&apos; не привязан к гипермодулю &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Could not change &apos;%s&apos; HyperModule name to &apos;%s&apos;; there already is HyperModule of that type with the same name</source>
        <translation>Нельзя переименовать гипермодуль &apos;%s&apos; в &apos;%s&apos;: гипермодуль этого типа с таким именем уже есть</translation>
    </message>
    <message>
        <source>Unknown binary operator &apos;%s&apos;</source>
        <translation>Неизвестная операция &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Only NULL literal elements are allowed as unary operands</source>
        <translation>Операндом унарной операции может быть только NULL</translation>
    </message>
    <message>
        <source>Unknown unary operator &apos;%s&apos;</source>
        <translation>Неизвестная унарная операция &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Could not select appliance with ID: &apos;%s&apos;. There is no data associated with this device.</source>
        <translation>Нельзя выбрать прибор &apos;%s&apos;: для него нет данных.</translation>
    </message>
    <message>
        <source>Could not select data type: &apos;%s&apos;. No saved data of that type exist yet.</source>
        <translation>Нельзя выбрать тип данных &apos;%s&apos;: сохранённых данных этого типа ещё нет.</translation>
    </message>
    <message>
        <source>Could not select data with ID: %lld. There is no data records with tis ID.</source>
        <translation>Нельзя выбрать данные с идентификатором %lld: записей с таким идентификатором нет.</translation>
    </message>
    <message>
        <source>Deleting data records...</source>
        <translation>Удаление записей данных...</translation>
    </message>
    <message>
        <source>Data type must be selected for generating data report</source>
        <translation>Для отчёта по данным выберите тип данных</translation>
    </message>
    <message>
        <source>The filter is incomplete and cannot be used: %s</source>
        <translation>Фильтр не завершён, его нельзя применить: %s</translation>
    </message>
    <message>
        <source>Field &apos;%s&apos; may not be used in this filter</source>
        <translation>Поле &apos;%s&apos; нельзя использовать в этом фильтре</translation>
    </message>
    <message>
        <source>A filter value may not be NaN (not a number)</source>
        <translation>Значение фильтра не может быть NaN (не числом)</translation>
    </message>
    <message>
        <source>Only compound elements are allowed in &apos;%s&apos;</source>
        <translation>В &apos;%s&apos; допустимы только составные элементы</translation>
    </message>
    <message>
        <source>Unknown parser error.</source>
        <translation>Неизвестная ошибка разбора.</translation>
    </message>
    <message>
        <source>Required field &apos;%s&apos; not found</source>
        <translation>Обязательное поле &apos;%s&apos; не найдено</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid number</source>
        <translation>&apos;%s&apos; не является числом</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid date</source>
        <translation>&apos;%s&apos; не является датой</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid time</source>
        <translation>&apos;%s&apos; не является временем</translation>
    </message>
    <message>
        <source>Filter element may have at most %d child elements</source>
        <translation>Элемент фильтра может иметь не больше %d вложенных элементов</translation>
    </message>
    <message>
        <source>Element &apos;%s&apos; may not have child elements</source>
        <translation>Элемент &apos;%s&apos; не может иметь вложенных элементов</translation>
    </message>
    <message>
        <source>&apos;%s&apos; filter element may not have child elements</source>
        <translation>Элемент фильтра &apos;%s&apos; не может иметь вложенных элементов</translation>
    </message>
    <message>
        <source>&apos;%s&apos; child slot</source>
        <translation>место вложенного элемента &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Unary</source>
        <translation>Унарная операция</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Бинарная операция</translation>
    </message>
    <message>
        <source>Ternary</source>
        <translation>Тернарная операция</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Поле</translation>
    </message>
    <message>
        <source>Literal</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Условие</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>Сеанс</translation>
    </message>
    <message>
        <source>Apply filter changes to backend</source>
        <translation>Применить изменения фильтра</translation>
    </message>
    <message>
        <source>Clear filter contents</source>
        <translation>Очистить фильтр</translation>
    </message>
    <message>
        <source>Remove filter expression</source>
        <translation>Удалить условие фильтра</translation>
    </message>
    <message>
        <source>Revert changes made to the filter</source>
        <translation>Отменить изменения фильтра</translation>
    </message>
    <message>
        <source>Apply tag filter changes to backend</source>
        <translation>Применить изменения фильтра по меткам</translation>
    </message>
    <message>
        <source>Clear tag filter contents</source>
        <translation>Очистить фильтр по меткам</translation>
    </message>
    <message>
        <source>Remove tag filter</source>
        <translation>Удалить фильтр по меткам</translation>
    </message>
    <message>
        <source>Revert changes made to the tag filter</source>
        <translation>Отменить изменения фильтра по меткам</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Activate hyper module</source>
        <translation>Включить гипермодуль</translation>
    </message>
    <message>
        <source>De-activate hyper module</source>
        <translation>Выключить гипермодуль</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>Edit modules layout</source>
        <translation>Изменить раскладку модулей</translation>
    </message>
    <message>
        <source>Remove hyper module</source>
        <translation>Удалить гипермодуль</translation>
    </message>
    <message>
        <source>Hidden elements:</source>
        <translation>Скрытые элементы:</translation>
    </message>
    <message>
        <source>Visible elements:</source>
        <translation>Видимые элементы:</translation>
    </message>
    <message>
        <source>Full Horizontal Tile span is not supported for &apos;%s&apos;</source>
        <translation>Плитка во всю ширину не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Full Vertical Tile span is not supported for &apos;%s&apos;</source>
        <translation>Плитка во всю высоту не поддерживается модулем &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Full height</source>
        <translation>Вся высота</translation>
    </message>
    <message>
        <source>Full width</source>
        <translation>Вся ширина</translation>
    </message>
    <message>
        <source>One column</source>
        <translation>Один столбец</translation>
    </message>
    <message>
        <source>One row</source>
        <translation>Одна строка</translation>
    </message>
    <message>
        <source>Two columns</source>
        <translation>Два столбца</translation>
    </message>
    <message>
        <source>Two rows</source>
        <translation>Две строки</translation>
    </message>
    <message>
        <source>Use full tile height</source>
        <translation>Плитка на всю высоту</translation>
    </message>
    <message>
        <source>Use full tile width</source>
        <translation>Плитка на всю ширину</translation>
    </message>
    <message>
        <source>Use one column for horisontal tile size</source>
        <translation>Плитка шириной в один столбец</translation>
    </message>
    <message>
        <source>Use single row for tile height</source>
        <translation>Плитка высотой в одну строку</translation>
    </message>
    <message>
        <source>Use two columns for horizontal tile size</source>
        <translation>Плитка шириной в два столбца</translation>
    </message>
    <message>
        <source>Use two rows for tile height</source>
        <translation>Плитка высотой в две строки</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Привязать</translation>
    </message>
    <message>
        <source>Link data to hyper module</source>
        <translation>Привязать данные к гипермодулю</translation>
    </message>
    <message>
        <source>Remove module from workspace</source>
        <translation>Удалить модуль из рабочей зоны</translation>
    </message>
    <message>
        <source>Auto size</source>
        <translation>Автоширина</translation>
    </message>
    <message>
        <source>Automatically resize grid columns to fit their contents</source>
        <translation>Подогнать ширину столбцов таблицы по содержимому</translation>
    </message>
    <message>
        <source>Clear current session selection</source>
        <translation>Сбросить выбор сеанса</translation>
    </message>
    <message>
        <source>Clear currently selected appliance</source>
        <translation>Сбросить выбор прибора</translation>
    </message>
    <message>
        <source>Clear currently selected data type</source>
        <translation>Сбросить выбор типа данных</translation>
    </message>
    <message>
        <source>Create and view data printout and|or WYSIWYG export</source>
        <translation>Подготовить и просмотреть печатную форму данных или экспортировать её</translation>
    </message>
    <message>
        <source>Data Tags filter</source>
        <translation>Фильтр по меткам данных</translation>
    </message>
    <message>
        <source>Data filter</source>
        <translation>Фильтр данных</translation>
    </message>
    <message>
        <source>Do you want to delete %d data records?</source>
        <translation>Удалить записи данных (%d)?</translation>
    </message>
    <message>
        <source>Deleting many records at once may take considerable time.</source>
        <translation>Удаление большого числа записей может занять много времени.</translation>
    </message>
    <message>
        <source>Export data from view to MS Excel</source>
        <translation>Экспортировать данные вида в MS Excel</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Экспорт в Excel</translation>
    </message>
    <message>
        <source>File commands</source>
        <translation>Команды файла</translation>
    </message>
    <message>
        <source>Hide|show view configuration panel</source>
        <translation>Скрыть или показать панель настройки вида</translation>
    </message>
    <message>
        <source>MS Excel files (*.xlsx)|*.xlsx</source>
        <translation>Файлы MS Excel (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Предварительный просмотр</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Refresh data contents</source>
        <translation>Обновить данные</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Сбросить всё</translation>
    </message>
    <message>
        <source>Reset all data selector fields and refresh data</source>
        <translation>Сбросить все поля выбора данных и обновить данные</translation>
    </message>
    <message>
        <source>Reset appliance</source>
        <translation>Сбросить прибор</translation>
    </message>
    <message>
        <source>Reset data type</source>
        <translation>Сбросить тип данных</translation>
    </message>
    <message>
        <source>Reset session</source>
        <translation>Сбросить сеанс</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Select Excel file to export data to</source>
        <translation>Выберите файл Excel для экспорта данных</translation>
    </message>
    <message>
        <source>Select data:</source>
        <translation>Выбор данных:</translation>
    </message>
    <message>
        <source>Selected data record tags</source>
        <translation>Метки выбранной записи</translation>
    </message>
    <message>
        <source>Selected session tags</source>
        <translation>Метки выбранного сеанса</translation>
    </message>
    <message>
        <source>Selector</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>View commands</source>
        <translation>Команды вида</translation>
    </message>
    <message>
        <source>Active session</source>
        <translation>Текущий сеанс</translation>
    </message>
    <message>
        <source>Create session</source>
        <translation>Создать сеанс</translation>
    </message>
    <message>
        <source>Data tables</source>
        <translation>Таблицы данных</translation>
    </message>
    <message>
        <source>Dedicated session</source>
        <translation>Выделенный сеанс</translation>
    </message>
    <message>
        <source>Delete currently selected session</source>
        <translation>Удалить выбранный сеанс</translation>
    </message>
    <message>
        <source>Edit currently selected session</source>
        <translation>Изменить выбранный сеанс</translation>
    </message>
    <message>
        <source>Edit session</source>
        <translation>Изменить сеанс</translation>
    </message>
    <message>
        <source>Enable or disable session filters</source>
        <translation>Включить или выключить фильтры сеансов</translation>
    </message>
    <message>
        <source>Refresh sessions browser</source>
        <translation>Обновить обзор сеансов</translation>
    </message>
    <message>
        <source>Session editing commands</source>
        <translation>Команды правки сеансов</translation>
    </message>
    <message>
        <source>Session tags</source>
        <translation>Метки сеанса</translation>
    </message>
    <message>
        <source>Show sessions filtering panel</source>
        <translation>Показать панель фильтра сеансов</translation>
    </message>
    <message>
        <source>View data</source>
        <translation>Просмотр данных</translation>
    </message>
    <message>
        <source>View data for selected session and data table</source>
        <translation>Просмотреть данные выбранного сеанса и таблицы</translation>
    </message>
    <message>
        <source>CSV files (*.csv)|*.csv</source>
        <translation>Файлы CSV (*.csv)|*.csv</translation>
    </message>
    <message>
        <source>Close data report preview</source>
        <translation>Закрыть просмотр отчёта</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>В CSV</translation>
    </message>
    <message>
        <source>Export HTML</source>
        <translation>В HTML</translation>
    </message>
    <message>
        <source>Export MS Excel</source>
        <translation>В Excel</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>В PDF</translation>
    </message>
    <message>
        <source>Full page</source>
        <translation>Вся страница</translation>
    </message>
    <message>
        <source>HTML files (*.html)|*.html</source>
        <translation>Файлы HTML (*.html)|*.html</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)|*.pdf</source>
        <translation>Файлы PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Save report data in html file</source>
        <translation>Сохранить отчёт в файл HTML</translation>
    </message>
    <message>
        <source>Save report data to Miscrosoft Excel file</source>
        <translation>Сохранить отчёт в файл Microsoft Excel</translation>
    </message>
    <message>
        <source>Save report data to acrobat PDF file</source>
        <translation>Сохранить отчёт в файл PDF</translation>
    </message>
    <message>
        <source>Save report data to comma separated file</source>
        <translation>Сохранить отчёт в файл CSV</translation>
    </message>
    <message>
        <source>Send data report to printer</source>
        <translation>Отправить отчёт на принтер</translation>
    </message>
    <message>
        <source>Zoom to fit entire page in preview window</source>
        <translation>Показать страницу целиком</translation>
    </message>
    <message>
        <source>Zoom to fit page width to preview window</source>
        <translation>Подогнать по ширине страницы</translation>
    </message>
    <message>
        <source>Add tag</source>
        <translation>Добавить метку</translation>
    </message>
    <message>
        <source>Delete currently selected tag record</source>
        <translation>Удалить выбранную метку</translation>
    </message>
    <message>
        <source>Delete tag</source>
        <translation>Удалить метку</translation>
    </message>
    <message>
        <source>Edit currently selected tag record</source>
        <translation>Изменить выбранную метку</translation>
    </message>
    <message>
        <source>Edit tag</source>
        <translation>Изменить метку</translation>
    </message>
    <message>
        <source>Tiles</source>
        <translation>Плитки</translation>
    </message>
    <message>
        <source>Activate branch</source>
        <translation>Включить ветвь</translation>
    </message>
    <message>
        <source>Activate|de-activate workspace branch</source>
        <translation>Включить или выключить ветвь рабочей зоны</translation>
    </message>
    <message>
        <source>Deactivate branch</source>
        <translation>Выключить ветвь</translation>
    </message>
    <message>
        <source>Configure branch</source>
        <translation>Настроить ветвь</translation>
    </message>
    <message>
        <source>Configure workspace branch parameters</source>
        <translation>Настроить параметры ветви рабочей зоны</translation>
    </message>
    <message>
        <source>Remove branch</source>
        <translation>Удалить ветвь</translation>
    </message>
    <message>
        <source>Remove workspace branch. All Data Nodes, associated with this branch will be removed as well!</source>
        <translation>Удалить ветвь рабочей зоны. Все узлы данных этой ветви также будут удалены!</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Канал:</translation>
    </message>
    <message>
        <source>Palink interface device</source>
        <translation>Интерфейсное устройство Palink</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Последовательный порт</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Speed (baud):</source>
        <translation>Скорость (бод):</translation>
    </message>
    <message>
        <source>Speed (baud)</source>
        <translation>Скорость (бод)</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>Palink interface devices are not supported on this system</source>
        <translation>Интерфейсные устройства Palink в этой системе не поддерживаются</translation>
    </message>
    <message>
        <source>%d module views</source>
        <translation>Видов модулей: %d</translation>
    </message>
    <message>
        <source>Start-up failed: %s</source>
        <translation>Запуск не удался: %s</translation>
    </message>
    <message>
        <source>The program failed: %s</source>
        <translation>Сбой программы: %s</translation>
    </message>
    <message>
        <source>Logger</source>
        <translation>Регистратор</translation>
    </message>
    <message>
        <source>Data report</source>
        <translation>Отчёт по данным</translation>
    </message>
    <message>
        <source>of</source>
        <translation>из</translation>
    </message>
    <message>
        <source>Session and appliance</source>
        <translation>Сеанс и прибор</translation>
    </message>
    <message>
        <source>Appliance</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>Do you want to delete %d data records?
Deleting many records at once may take considerable time.</source>
        <translation>Удалить записи данных (%d)?
Удаление большого числа записей может занять много времени.</translation>
    </message>
    <message>
        <source>debug</source>
        <translation>отладка</translation>
    </message>
    <message>
        <source>info</source>
        <translation>информация</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>предупреждение</translation>
    </message>
    <message>
        <source>error</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>Shut-down: %s failed: %s</source>
        <translation>Завершение работы: сбой на шаге «%s»: %s</translation>
    </message>
    <message>
        <source>Event handling failed: %s</source>
        <translation>Сбой обработки события: %s</translation>
    </message>
    <message>
        <source>The workspace file is left as it was: it could not be loaded</source>
        <translation>Файл рабочей зоны оставлен без изменений: его не удалось загрузить</translation>
    </message>
    <message>
        <source>Automatic branch maintenance: a look failed: %s</source>
        <translation>Автоматическое обслуживание ветвей: проверка не удалась: %s</translation>
    </message>
    <message>
        <source>Could not close the database %s: %s</source>
        <translation>Не удалось закрыть базу данных %s: %s</translation>
    </message>
    <message>
        <source>Could not open the database %s: %s</source>
        <translation>Не удалось открыть базу данных %s: %s</translation>
    </message>
    <message>
        <source>Could not roll back a failed write: %s</source>
        <translation>Не удалось отменить неудавшуюся запись: %s</translation>
    </message>
    <message>
        <source>An action after a commit failed: %s</source>
        <translation>Сбой действия после сохранения изменений в базе данных: %s</translation>
    </message>
    <message>
        <source>The stored hyper modules cannot be kept: %s</source>
        <translation>Сохранённые гипермодули нельзя оставить: %s</translation>
    </message>
    <message>
        <source>A hyper module of the workspace file is skipped: %s</source>
        <translation>Гипермодуль из файла рабочей зоны пропущен: %s</translation>
    </message>
    <message>
        <source>The hyper module &apos;%s&apos; of the workspace file is skipped and kept in the file: %s</source>
        <translation>Гипермодуль &apos;%s&apos; из файла рабочей зоны пропущен и оставлен в файле: %s</translation>
    </message>
    <message>
        <source>A data object of class &apos;%s&apos; without a valid time stamp was not saved</source>
        <translation>Объект данных класса &apos;%s&apos; без верной отметки времени не сохранён</translation>
    </message>
    <message>
        <source>Unregistering the core&apos;s classes failed: %s</source>
        <translation>Не удалось снять с регистрации классы ядра: %s</translation>
    </message>
    <message>
        <source>Data browser: refresh after a failed deletion: %s</source>
        <translation>Обзор данных: сбой обновления после неудавшегося удаления: %s</translation>
    </message>
    <message>
        <source>HyperModule &apos;%s&apos;: the stored link to &apos;%s&apos; is skipped: %s</source>
        <translation>Гипермодуль &apos;%s&apos;: сохранённая привязка к &apos;%s&apos; пропущена: %s</translation>
    </message>
    <message>
        <source>Could not read the chart&apos;s series settings: %s</source>
        <translation>Не удалось прочитать параметры рядов графика: %s</translation>
    </message>
    <message>
        <source>Could not save the chart&apos;s series settings: %s</source>
        <translation>Не удалось сохранить параметры рядов графика: %s</translation>
    </message>
    <message>
        <source>Could not save the data browser&apos;s filters: %s</source>
        <translation>Не удалось сохранить фильтры обзора данных: %s</translation>
    </message>
    <message>
        <source>Could not save the data browser&apos;s settings: %s</source>
        <translation>Не удалось сохранить настройки обзора данных: %s</translation>
    </message>
    <message>
        <source>Could not read the data browser&apos;s settings: %s</source>
        <translation>Не удалось прочитать настройки обзора данных: %s</translation>
    </message>
    <message>
        <source>Plug-in %s not loaded: %s</source>
        <translation>Подключаемый модуль %s не загружен: %s</translation>
    </message>
    <message>
        <source>Plug-in %s not closed: %s</source>
        <translation>Подключаемый модуль %s не выгружен: %s</translation>
    </message>
    <message>
        <source>A new session is being asked for already</source>
        <translation>Новый сеанс уже запрошен</translation>
    </message>
    <message>
        <source>The property &apos;%s&apos; is bound both whole and by index; the index wins</source>
        <translation>Свойство &apos;%s&apos; привязано и целиком, и по индексу; действует привязка по индексу</translation>
    </message>
    <message>
        <source>The view &apos;%s&apos; has no fixed name: its layout is not loaded</source>
        <translation>У вида &apos;%s&apos; нет постоянного имени: его раскладка не загружена</translation>
    </message>
    <message>
        <source>Loading the layout of the view &apos;%s&apos;: %s. Every element is shown; the file is left as it is until the layout is configured</source>
        <translation>Загрузка раскладки вида &apos;%s&apos;: %s. Показаны все элементы; файл остаётся как есть, пока раскладку не настроят</translation>
    </message>
    <message>
        <source>No tile for &apos;%s&apos;: %s</source>
        <translation>Нет плитки для &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>A branch could not be stopped: %s</source>
        <translation>Не удалось остановить ветвь: %s</translation>
    </message>
    <message>
        <source>Branch &apos;%s&apos; could not be started: %s</source>
        <translation>Не удалось запустить ветвь &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Workspace request %d failed: %s</source>
        <translation>Сбой запроса рабочей зоны %d: %s</translation>
    </message>
    <message>
        <source>Workspace request %d names no branch &apos;%s&apos;</source>
        <translation>Запрос рабочей зоны %d называет несуществующую ветвь &apos;%s&apos;</translation>
    </message>
    <message>
        <source>Unknown workspace request %d</source>
        <translation>Неизвестный запрос рабочей зоны %d</translation>
    </message>
    <message>
        <source>A branch named &apos;%s&apos; already exists; the request to add another is refused</source>
        <translation>Ветвь с именем &apos;%s&apos; уже есть; запрос на добавление ещё одной отклонён</translation>
    </message>
    <message>
        <source>Busy cursor: %s</source>
        <translation>Курсор ожидания: %s</translation>
    </message>
    <message>
        <source>Listing the ports of &apos;%s&apos;: %s</source>
        <translation>Получение списка портов &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Could not load the translation file %s</source>
        <translation>Не удалось загрузить файл перевода %s</translation>
    </message>
    <message>
        <source>Qt&apos;s own translation for %s is not installed in %s</source>
        <translation>Перевод библиотеки Qt для %s не установлен в %s</translation>
    </message>
    <message>
        <source>The value &apos;%s&apos; of &apos;%s&apos; is left out of the copy: %s</source>
        <translation>Значение &apos;%s&apos; из &apos;%s&apos; не вошло в копию: %s</translation>
    </message>
    <message>
        <source>The stream %s was not committed; nothing was written</source>
        <translation>Поток %s не завершён; ничего не записано</translation>
    </message>
    <message>
        <source>Left the root context of the stream %s</source>
        <translation>Выход из корневого контекста потока %s</translation>
    </message>
    <message>
        <source>A thread object is destroyed while its thread runs</source>
        <translation>Объект потока уничтожается во время работы потока</translation>
    </message>
    <message>
        <source>Thread worker: %s</source>
        <translation>Рабочий поток: %s</translation>
    </message>
    <message>
        <source>Timer &apos;%s&apos;: %s</source>
        <translation>Таймер &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Action &apos;%s&apos;: %s</source>
        <translation>Команда &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Updating action &apos;%s&apos;: %s</source>
        <translation>Обновление команды &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>No label for the property &apos;%s&apos;: %s</source>
        <translation>Нет подписи для свойства &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Showing the property &apos;%s&apos;: %s</source>
        <translation>Отображение свойства &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Could not show the message &apos;%s&apos;: %s</source>
        <translation>Не удалось показать сообщение &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Could not read the style file %s</source>
        <translation>Не удалось прочитать файл стиля %s</translation>
    </message>
    <message>
        <source>The dialog responder failed: %s</source>
        <translation>Сбой автоответчика диалога: %s</translation>
    </message>
    <message>
        <source>The dialog &apos;%s&apos; is open already</source>
        <translation>Диалог &apos;%s&apos; уже открыт</translation>
    </message>
    <message>
        <source>Closing the dialog &apos;%s&apos;: %s</source>
        <translation>Закрытие диалога &apos;%s&apos;: %s</translation>
    </message>
    <message>
        <source>Compiled script %s loaded</source>
        <translation>Скомпилированный сценарий %s загружен</translation>
    </message>
    <message>
        <source>Asked to end (%s): the program closes in order</source>
        <translation>Получен запрос на завершение (%s): программа закрывается по порядку</translation>
    </message>
    <message>
        <source>The desktop session saves: the workspace and the settings are written</source>
        <translation>Сеанс рабочего стола сохраняется: рабочая зона и настройки записаны</translation>
    </message>
    <message>
        <source>Nothing is written for the desktop session&apos;s save: the program is starting or closing</source>
        <translation>Для сохранения сеанса рабочего стола ничего не записано: программа запускается или закрывается</translation>
    </message>
    <message>
        <source>Saving for the desktop session: %s failed: %s</source>
        <translation>Сохранение для сеанса рабочего стола: сбой на шаге «%s»: %s</translation>
    </message>
    <message>
        <source>The start-up stopped before %s</source>
        <translation>Запуск остановлен перед шагом %s</translation>
    </message>
    <message>
        <source>The main window is shown</source>
        <translation>Главное окно показано</translation>
    </message>
    <message>
        <source>The workspace file is left as it was: it was not read</source>
        <translation>Файл рабочей зоны оставлен без изменений: он не был прочитан</translation>
    </message>
    <message>
        <source>AND</source>
        <translation>И</translation>
    </message>
    <message>
        <source>OR</source>
        <translation>ИЛИ</translation>
    </message>
    <message>
        <source>NOT</source>
        <translation>НЕ</translation>
    </message>
    <message>
        <source>IN</source>
        <translation>в списке</translation>
    </message>
    <message>
        <source>NOT IN</source>
        <translation>не в списке</translation>
    </message>
    <message>
        <source>IS</source>
        <translation>является</translation>
    </message>
    <message>
        <source>IS NOT</source>
        <translation>не является</translation>
    </message>
    <message>
        <source>LIKE</source>
        <translation>по образцу</translation>
    </message>
    <message>
        <source>NOT LIKE</source>
        <translation>не по образцу</translation>
    </message>
    <message>
        <source>black</source>
        <translation>чёрный</translation>
    </message>
    <message>
        <source>gray</source>
        <translation>серый</translation>
    </message>
    <message>
        <source>silver</source>
        <translation>серебристый</translation>
    </message>
    <message>
        <source>white</source>
        <translation>белый</translation>
    </message>
    <message>
        <source>maroon</source>
        <translation>бордовый</translation>
    </message>
    <message>
        <source>red</source>
        <translation>красный</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>пурпурный</translation>
    </message>
    <message>
        <source>fuchsia</source>
        <translation>фуксия</translation>
    </message>
    <message>
        <source>green</source>
        <translation>зелёный</translation>
    </message>
    <message>
        <source>lime</source>
        <translation>лаймовый</translation>
    </message>
    <message>
        <source>olive</source>
        <translation>оливковый</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>жёлтый</translation>
    </message>
    <message>
        <source>navy</source>
        <translation>тёмно-синий</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>синий</translation>
    </message>
    <message>
        <source>teal</source>
        <translation>сине-зелёный</translation>
    </message>
    <message>
        <source>aqua</source>
        <translation>голубой</translation>
    </message>
    <message>
        <source>steelblue</source>
        <translation>стальной синий</translation>
    </message>
    <message>
        <source>crimson</source>
        <translation>малиновый</translation>
    </message>
    <message>
        <source>forestgreen</source>
        <translation>лесной зелёный</translation>
    </message>
    <message>
        <source>darkorange</source>
        <translation>тёмно-оранжевый</translation>
    </message>
    <message>
        <source>darkviolet</source>
        <translation>тёмно-фиолетовый</translation>
    </message>
    <message>
        <source>sienna</source>
        <translation>сиена</translation>
    </message>
    <message>
        <source>deeppink</source>
        <translation>ярко-розовый</translation>
    </message>
    <message>
        <source>slategray</source>
        <translation>серо-синий</translation>
    </message>
    <message>
        <source>darkcyan</source>
        <translation>тёмно-бирюзовый</translation>
    </message>
</context>
</TS>
