<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>trovik</name>
    <message>
        <source>trovik</source>
        <translation>trovik</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Workspace</translation>
    </message>
    <message>
        <source>Data browser</source>
        <translation>Data browser</translation>
    </message>
    <message>
        <source>Application log</source>
        <translation>Application log</translation>
    </message>
    <message>
        <source>%s [View: %s]</source>
        <translation>%s [View: %s]</translation>
    </message>
    <message>
        <source> [Session: %s]</source>
        <translation> [Session: %s]</translation>
    </message>
    <message>
        <source>Shutting down communications. Please, wait...</source>
        <translation>Shutting down communications. Please, wait...</translation>
    </message>
    <message>
        <source>More commands</source>
        <translation>More commands</translation>
    </message>
    <message>
        <source>About application...</source>
        <translation>About application...</translation>
    </message>
    <message>
        <source>Could not save settings: %s</source>
        <translation>Could not save settings: %s</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>File operations</source>
        <translation>File operations</translation>
    </message>
    <message>
        <source>Local backup</source>
        <translation>Local backup</translation>
    </message>
    <message>
        <source>Perform local database backup</source>
        <translation>Perform local database backup</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Exit application</source>
        <translation>Exit application</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Workspace views</source>
        <translation>Workspace views</translation>
    </message>
    <message>
        <source>Activate workspace view</source>
        <translation>Activate workspace view</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>View persistent data</source>
        <translation>View persistent data</translation>
    </message>
    <message>
        <source>activate application log view</source>
        <translation>activate application log view</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Config</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>Configure application parameters</source>
        <translation>Configure application parameters</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>Show hints</translation>
    </message>
    <message>
        <source>Show user interface element hints</source>
        <translation>Show user interface element hints</translation>
    </message>
    <message>
        <source>Hide hints</source>
        <translation>Hide hints</translation>
    </message>
    <message>
        <source>Hide user interface element hints</source>
        <translation>Hide user interface element hints</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Select user interface language</source>
        <translation>Select user interface language</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Application help</source>
        <translation>Application help</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>About application</source>
        <translation>About application</translation>
    </message>
    <message>
        <source>Auto Update</source>
        <translation>Auto Update</translation>
    </message>
    <message>
        <source>Toggle application auto update</source>
        <translation>Toggle application auto update</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Check online for application updates</source>
        <translation>Check online for application updates</translation>
    </message>
    <message>
        <source>Branches</source>
        <translation>Branches</translation>
    </message>
    <message>
        <source>Modules</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>Sessions</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>Show branches</source>
        <translation>Show branches</translation>
    </message>
    <message>
        <source>Hide branches</source>
        <translation>Hide branches</translation>
    </message>
    <message>
        <source>Show|hide workspace branches list</source>
        <translation>Show|hide workspace branches list</translation>
    </message>
    <message>
        <source>Activate all</source>
        <translation>Activate all</translation>
    </message>
    <message>
        <source>Activate all workspace branches</source>
        <translation>Activate all workspace branches</translation>
    </message>
    <message>
        <source>Deactivate all</source>
        <translation>Deactivate all</translation>
    </message>
    <message>
        <source>Deactivate all active workspace branches</source>
        <translation>Deactivate all active workspace branches</translation>
    </message>
    <message>
        <source>New session</source>
        <translation>New session</translation>
    </message>
    <message>
        <source>Create new data session</source>
        <translation>Create new data session</translation>
    </message>
    <message>
        <source>New module</source>
        <translation>New module</translation>
    </message>
    <message>
        <source>Create new device module</source>
        <translation>Create new device module</translation>
    </message>
    <message>
        <source>New hyper module</source>
        <translation>New hyper module</translation>
    </message>
    <message>
        <source>Create new hyper module</source>
        <translation>Create new hyper module</translation>
    </message>
    <message>
        <source>New branch</source>
        <translation>New branch</translation>
    </message>
    <message>
        <source>Create new workspace communication branch</source>
        <translation>Create new workspace communication branch</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Close module view customization</source>
        <translation>Close module view customization</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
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
        <translation>&lt;B&gt;Product:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Version:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Framework:&lt;/B&gt; %s&lt;BR/&gt;&lt;B&gt;Framework version:&lt;/B&gt; %s&lt;BR/&gt;</translation>
    </message>
    <message>
        <source>Initializing Database layer...</source>
        <translation>Initializing Database layer...</translation>
    </message>
    <message>
        <source>Initializing GUI core...</source>
        <translation>Initializing GUI core...</translation>
    </message>
    <message>
        <source>Initializing main GUI...</source>
        <translation>Initializing main GUI...</translation>
    </message>
    <message>
        <source>Loading default workspace...</source>
        <translation>Loading default workspace...</translation>
    </message>
    <message>
        <source>Almost ready...</source>
        <translation>Almost ready...</translation>
    </message>
    <message>
        <source>The program could not read its settings or open its database.</source>
        <translation>The program could not read its settings or open its database.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then makes a new one.</source>
        <translation>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then makes a new one.</translation>
    </message>
    <message>
        <source>The program could not load its modules, styles or pictures.</source>
        <translation>The program could not load its modules, styles or pictures.</translation>
    </message>
    <message>
        <source>Install the program again.</source>
        <translation>Install the program again.</translation>
    </message>
    <message>
        <source>The program could not make its main window.</source>
        <translation>The program could not make its main window.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again.</source>
        <translation>If the reason names a file, that file is damaged: move it out of its folder and start the program again.</translation>
    </message>
    <message>
        <source>The program could not load the workspace.</source>
        <translation>The program could not load the workspace.</translation>
    </message>
    <message>
        <source>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then starts with an empty workspace.</source>
        <translation>If the reason names a file, that file is damaged: move it out of its folder and start the program again; it then starts with an empty workspace.</translation>
    </message>
    <message>
        <source>The program could not finish starting.</source>
        <translation>The program could not finish starting.</translation>
    </message>
    <message>
        <source>Start the program again.</source>
        <translation>Start the program again.</translation>
    </message>
    <message>
        <source>The program did not close in order.</source>
        <translation>The program did not close in order.</translation>
    </message>
    <message>
        <source>It gave up waiting for: </source>
        <translation>It gave up waiting for: </translation>
    </message>
    <message>
        <source>The program failed and had to end.</source>
        <translation>The program failed and had to end.</translation>
    </message>
    <message>
        <source>Select local data backup folder</source>
        <translation>Select local data backup folder</translation>
    </message>
    <message>
        <source>Local backup to %s</source>
        <translation>Local backup to %s</translation>
    </message>
    <message>
        <source>Local backup written to %s</source>
        <translation>Local backup written to %s</translation>
    </message>
    <message>
        <source>the program was closed</source>
        <translation>the program was closed</translation>
    </message>
    <message>
        <source>Could not write the backup file '%s': %s</source>
        <translation>Could not write the backup file '%s': %s</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>the folder cannot be written</source>
        <translation>the folder cannot be written</translation>
    </message>
    <message>
        <source>The database was closed during the backup</source>
        <translation>The database was closed during the backup</translation>
    </message>
    <message>
        <source>No database to back up</source>
        <translation>No database to back up</translation>
    </message>
    <message>
        <source>No backup file given</source>
        <translation>No backup file given</translation>
    </message>
    <message>
        <source>Update check</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>A newer version of %s is available: %s (you have %s).
Download page: %s</source>
        <translation>A newer version of %s is available: %s (you have %s).
Download page: %s</translation>
    </message>
    <message>
        <source>%s %s is up to date.</source>
        <translation>%s %s is up to date.</translation>
    </message>
    <message>
        <source>Could not check for updates: %s</source>
        <translation>Could not check for updates: %s</translation>
    </message>
    <message>
        <source>The update feed address '%s' is not an https address: updates are not checked</source>
        <translation>The update feed address '%s' is not an https address: updates are not checked</translation>
    </message>
    <message>
        <source>The update feed is malformed: %s</source>
        <translation>The update feed is malformed: %s</translation>
    </message>
    <message>
        <source>The update feed names no version of %s</source>
        <translation>The update feed names no version of %s</translation>
    </message>
    <message>
        <source>The update feed gives a malformed version: '%s'</source>
        <translation>The update feed gives a malformed version: '%s'</translation>
    </message>
    <message>
        <source>The update feed gives no download page</source>
        <translation>The update feed gives no download page</translation>
    </message>
    <message>
        <source>'%s' is not a version</source>
        <translation>'%s' is not a version</translation>
    </message>
    <message>
        <source>No answer within %d seconds</source>
        <translation>No answer within %d seconds</translation>
    </message>
    <message>
        <source>Only https addresses are fetched: %s</source>
        <translation>Only https addresses are fetched: %s</translation>
    </message>
    <message>
        <source>The feed is larger than %d KiB</source>
        <translation>The feed is larger than %d KiB</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Enter filter string...</source>
        <translation>Enter filter string...</translation>
    </message>
    <message>
        <source>Clear module filter</source>
        <translation>Clear module filter</translation>
    </message>
</context>
</TS>
