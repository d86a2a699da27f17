<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CDeviceTreeRow</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
</context>
<context>
    <name>CGroupRowWgt</name>
    <message>
        <source>P2P Device</source>
        <translation>P2P-Geräte</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>IP-Geräte</translation>
    </message>
    <message>
        <source>Default P2P Group</source>
        <translation>Standard-P2P-Gruppe</translation>
    </message>
    <message>
        <source>Default IP Group</source>
        <translation>Standard-IP-Gruppe</translation>
    </message>
    <message>
        <source>Please input valid group name!</source>
        <translation>Bitte einen gültigen Gruppennamen eingeben!</translation>
    </message>
    <message>
        <source>Editing group infomation failed!</source>
        <translation>Gruppe konnte nicht geändert werden!</translation>
    </message>
    <message>
        <source>Successfully edit group infomation!</source>
        <translation>Gruppe geändert!</translation>
    </message>
</context>
<context>
    <name>CPictureViewer</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle leeren</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>&amp;Show Big...</source>
        <translation>&amp;Groß anzeigen...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
</context>
<context>
    <name>CSDRecordItem</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Laden</translation>
    </message>
</context>
<context>
    <name>CTopBigButton</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Textfeld</translation>
    </message>
</context>
<context>
    <name>DigitalClock</name>
    <message>
        <source>Digital Clock</source>
        <translation>Digitaluhr</translation>
    </message>
</context>
<context>
    <name>KCustomMsgBox</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>KTipsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>cance</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <translation>%1 %2 %3</translation>
    </message>
    <message>
        <source>Remain</source>
        <translation>Verbleibend</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Live video</source>
        <translation>Live-Video</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <source>Local settings</source>
        <translation>Lokale Einstellungen</translation>
    </message>
    <message>
        <source>Plan record</source>
        <translation>Aufnahmeplan</translation>
    </message>
    <message>
        <source>Plan record settings</source>
        <translation>Aufnahmepläne</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Bildschirm sperren</translation>
    </message>
    <message>
        <source>All connnected devices will be played automatically.</source>
        <translation>Alle verbundenen Geräte werden automatisch wiedergegeben.</translation>
    </message>
    <message>
        <source>Are you sure to quit app?</source>
        <translation>Programm wirklich beenden?</translation>
    </message>
    <message>
        <source>Login is on but no password is set. Please set one in Local settings.</source>
        <translation>Die Anmeldung ist aktiv, aber kein Passwort gesetzt. Bitte in den lokalen Einstellungen eines festlegen.</translation>
    </message>
</context>
<context>
    <name>PlanRecordWgt</name>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordListWgt</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle leeren</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>TQMDSnapWgt</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>choose file path</source>
        <translation>Dateipfad wählen</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
</context>
<context>
    <name>TQSDCardRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>File: %1
Begin: %2
End: %3</source>
        <translation>Datei: %1
Beginn: %2
Ende: %3</translation>
    </message>
    <message>
        <source>Current is the first page!</source>
        <translation>Dies ist die erste Seite!</translation>
    </message>
    <message>
        <source>Current is the last page!</source>
        <translation>Dies ist die letzte Seite!</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Current file is the first video!</source>
        <translation>Die aktuelle Datei ist das erste Video!</translation>
    </message>
    <message>
        <source>Current file is the last video!</source>
        <translation>Die aktuelle Datei ist das letzte Video!</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>Foto erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>Foto konnte nicht gespeichert werden!</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Play next video</source>
        <translation>Nächstes Video abspielen</translation>
    </message>
    <message>
        <source>Play previous video</source>
        <translation>Vorheriges Video abspielen</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>Ein Bild aufnehmen</translation>
    </message>
</context>
<context>
    <name>TQ_AS_AlarmTimeWnd</name>
    <message>
        <source>Alarm Time Setting</source>
        <translation>Alarmzeiten</translation>
    </message>
    <message>
        <source>Alarm time:</source>
        <translation>Alarmzeit:</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>Ganze Zeit</translation>
    </message>
    <message>
        <source>Clear time</source>
        <translation>Zeiten löschen</translation>
    </message>
</context>
<context>
    <name>TQ_AS_IODetectWnd</name>
    <message>
        <source>IO Dection Setting</source>
        <translation>Einstellung der E/A-Erkennung</translation>
    </message>
    <message>
        <source>I/O setting:</source>
        <translation>E/A-Einstellung:</translation>
    </message>
    <message>
        <source>IO Check</source>
        <translation>E/A-Prüfung</translation>
    </message>
    <message>
        <source>Sensor type:</source>
        <translation>Sensortyp:</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>Immer offen</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>Immer geschlossen</translation>
    </message>
</context>
<context>
    <name>TQ_AS_LinkageAlarmWnd</name>
    <message>
        <source>Linkage Alarm Setting</source>
        <translation>Alarmverknüpfung</translation>
    </message>
    <message>
        <source>Send picture to E-mail when receive alarm.</source>
        <translation>Bei Alarm ein Bild per E-Mail senden.</translation>
    </message>
    <message>
        <source>E-mail setting</source>
        <translation>E-Mail-Einstellungen</translation>
    </message>
    <message>
        <source>Send picture to FTP server when receive alarm.</source>
        <translation>Bei Alarm ein Bild an den FTP-Server senden.</translation>
    </message>
    <message>
        <source>FTP setting</source>
        <translation>FTP-Einstellungen</translation>
    </message>
    <message>
        <source>Send video to FTP server when receive alarm.</source>
        <translation>Bei Alarm ein Video an den FTP-Server senden.</translation>
    </message>
    <message>
        <source>Send picture to memory when receive alarm.</source>
        <translation>Bei Alarm ein Bild auf der Speicherkarte sichern.</translation>
    </message>
    <message>
        <source>Send video to memory when receive alarm.</source>
        <translation>Bei Alarm ein Video auf der Speicherkarte sichern.</translation>
    </message>
    <message>
        <source>Linkage I/O output when receive alarm.</source>
        <translation>Bei Alarm den E/A-Ausgang schalten.</translation>
    </message>
    <message>
        <source>Output time:</source>
        <translation>Ausgabedauer:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Linkage preset bit when receive alarm.</source>
        <translation>Bei Alarm eine Preset-Position anfahren.</translation>
    </message>
    <message>
        <source>Preset bit:</source>
        <translation>Preset-Position:</translation>
    </message>
    <message>
        <source>Linkage speaker when receive alarm.</source>
        <translation>Bei Alarm den Lautsprecher auslösen.</translation>
    </message>
    <message>
        <source>Time length:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Trigger linkage alarm method</source>
        <translation>Auslöseart der Alarmverknüpfung</translation>
    </message>
    <message>
        <source>Alone Trigger</source>
        <translation>Einzeln auslösen</translation>
    </message>
    <message>
        <source>Combination Trigger</source>
        <translation>Kombiniert auslösen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>TQ_AS_MontionDetectWnd</name>
    <message>
        <source>Motion Dectect Setting</source>
        <translation>Einstellung der Bewegungserkennung</translation>
    </message>
    <message>
        <source>Window1</source>
        <translation>Bereich 1</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>Empfindlichkeit:</translation>
    </message>
    <message>
        <source>Window2</source>
        <translation>Bereich 2</translation>
    </message>
    <message>
        <source>Window3</source>
        <translation>Bereich 3</translation>
    </message>
    <message>
        <source>Window4</source>
        <translation>Bereich 4</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
</context>
<context>
    <name>TQ_AS_TemperDectectWnd</name>
    <message>
        <source>Temperature Dectect Setting</source>
        <translation>Einstellung der Temperaturerkennung</translation>
    </message>
    <message>
        <source>Temperature alarm check:</source>
        <translation>Temperaturalarm:</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>Immer offen</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>Immer geschlossen</translation>
    </message>
    <message>
        <source>Lower than:</source>
        <translation>Niedriger als:</translation>
    </message>
    <message>
        <source>Higher than:</source>
        <translation>Höher als:</translation>
    </message>
    <message>
        <source>Humidity Alarm Check:</source>
        <translation>Feuchtigkeitsalarm:</translation>
    </message>
    <message>
        <source>Always Open</source>
        <translation>Immer offen</translation>
    </message>
    <message>
        <source>Always Close</source>
        <translation>Immer geschlossen</translation>
    </message>
    <message>
        <source> Lower than:</source>
        <translation> Niedriger als:</translation>
    </message>
    <message>
        <source>The temperature and humidity limits must be whole numbers from -32768 to 32767.</source>
        <translation>Die Temperatur- und Feuchtigkeitsgrenzen müssen ganze Zahlen von -32768 bis 32767 sein.</translation>
    </message>
</context>
<context>
    <name>TQ_AS_VoiceDectectWnd</name>
    <message>
        <source>Voice Dectect Setting</source>
        <translation>Einstellung der Geräuscherkennung</translation>
    </message>
    <message>
        <source>Voice detect:</source>
        <translation>Geräuscherkennung:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Voice detect sensitivity:</source>
        <translation>Empfindlichkeit der Geräuscherkennung:</translation>
    </message>
</context>
<context>
    <name>TQ_AddDeviceDlg</name>
    <message>
        <source>Add Devices</source>
        <translation>Geräte hinzufügen</translation>
    </message>
    <message>
        <source>Camera name:</source>
        <translation>Kameraname:</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Camera type:</source>
        <translation>Kameratyp:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Camera group:</source>
        <translation>Kameragruppe:</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Passwort merken</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>LAN Search</source>
        <translation>LAN-Suche</translation>
    </message>
    <message>
        <source>DID(P2P)</source>
        <translation>DID (P2P)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>Systemfirmware-Version:</translation>
    </message>
    <message>
        <source>App firmware version:</source>
        <translation>Anwendungsfirmware-Version:</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>HTTP-Port:</translation>
    </message>
    <message>
        <source>Mac address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>DNS1:</source>
        <translation>DNS1:</translation>
    </message>
    <message>
        <source>DNS2:</source>
        <translation>DNS2:</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>DID Create QR</source>
        <translation>QR-Code der DID erstellen</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>IP ändern</translation>
    </message>
    <message>
        <source>Auto get IP address</source>
        <translation>IP-Adresse automatisch beziehen</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>HTTP-Port:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>Kein P2P</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Http port</source>
        <translation>HTTP-Port</translation>
    </message>
    <message>
        <source>Mac address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Gerätename</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-Adresse</translation>
    </message>
    <message>
        <source>Http Port</source>
        <translation>HTTP-Port</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC-Adresse</translation>
    </message>
    <message>
        <source>DDNS/IP</source>
        <translation>DDNS/IP</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
    <message>
        <source>user name cannot be empty!</source>
        <translation>Der Benutzername darf nicht leer sein!</translation>
    </message>
    <message>
        <source>input did invalid!</source>
        <translation>Die eingegebene DID ist ungültig!</translation>
    </message>
    <message>
        <source>IP input invalid!</source>
        <translation>Die eingegebene IP ist ungültig!</translation>
    </message>
    <message>
        <source>input camera name invalid!</source>
        <translation>Der eingegebene Kameraname ist ungültig!</translation>
    </message>
    <message>
        <source>The address is longer than 31 bytes!</source>
        <translation>Die Adresse ist länger als 31 Bytes!</translation>
    </message>
    <message>
        <source>The port must be between 1 and 65535!</source>
        <translation>Der Port muss zwischen 1 und 65535 liegen!</translation>
    </message>
    <message>
        <source>The user name is longer than 31 bytes!</source>
        <translation>Der Benutzername ist länger als 31 Bytes!</translation>
    </message>
    <message>
        <source>The password is longer than 31 bytes!</source>
        <translation>Das Passwort ist länger als 31 Bytes!</translation>
    </message>
    <message>
        <source>Save failed for the device already exists!</source>
        <translation>Speichern fehlgeschlagen, das Gerät existiert bereits!</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Speichern fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Save Success, Do you want close the dialog?</source>
        <translation>Erfolgreich gespeichert. Möchten Sie den Dialog schließen?</translation>
    </message>
    <message>
        <source>Do you sure to setting the device information?</source>
        <translation>Möchten Sie die Geräteinformationen wirklich ändern?</translation>
    </message>
    <message>
        <source>Subnet mask input invalid!</source>
        <translation>Die eingegebene Subnetzmaske ist ungültig!</translation>
    </message>
    <message>
        <source>Gateway input invalid!</source>
        <translation>Das eingegebene Gateway ist ungültig!</translation>
    </message>
    <message>
        <source>DNS input invalid!</source>
        <translation>Der eingegebene DNS ist ungültig!</translation>
    </message>
    <message>
        <source>The user name and the password may have at most 63 bytes!</source>
        <translation>Benutzername und Passwort dürfen höchstens 63 Bytes lang sein!</translation>
    </message>
    <message>
        <source>Set up the device information failed!</source>
        <translation>Das Einstellen der Geräteinformationen ist fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Succeed!</source>
        <translation>Erfolgreich!</translation>
    </message>
    <message>
        <source>No initialized!</source>
        <translation>Nicht initialisiert!</translation>
    </message>
    <message>
        <source>param invalid!</source>
        <translation>Ungültiger Parameter!</translation>
    </message>
    <message>
        <source>Username or password wrong!</source>
        <translation>Benutzername oder Passwort falsch!</translation>
    </message>
    <message>
        <source>Need authentication!</source>
        <translation>Authentifizierung erforderlich!</translation>
    </message>
    <message>
        <source>No net adapter!</source>
        <translation>Kein Netzwerkadapter!</translation>
    </message>
    <message>
        <source>Get adapter failed!</source>
        <translation>Netzwerkadapter konnten nicht gelesen werden!</translation>
    </message>
    <message>
        <source>Create sockect failed!</source>
        <translation>Socket konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>Successfully set up the device information!</source>
        <translation>Geräteinformationen erfolgreich eingestellt!</translation>
    </message>
    <message>
        <source>The device did not answer.</source>
        <translation>Das Gerät hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>Set up information successfully!</source>
        <translation>Informationen erfolgreich eingestellt!</translation>
    </message>
    <message>
        <source>Device is restarting...,Please try again later.</source>
        <translation>Das Gerät startet neu... Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>More devices answered than are shown</source>
        <translation>Mehr Geräte haben geantwortet, als angezeigt werden</translation>
    </message>
</context>
<context>
    <name>TQ_AddUserInfoDlg</name>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Rolle:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Bediener</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Gast</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Benutzer hinzufügen</translation>
    </message>
</context>
<context>
    <name>TQ_AppManager</name>
    <message>
        <source>Chinese</source>
        <translation>Chinesisch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Koreanisch</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Portugiesisch</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Ungarisch</translation>
    </message>
    <message>
        <source>Janpanese</source>
        <translation>Japanisch</translation>
    </message>
    <message>
        <source>Tradition Chinese</source>
        <translation>Traditionelles Chinesisch</translation>
    </message>
    <message>
        <source>Status unknown</source>
        <translation>Status unbekannt</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>Initialisierung</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Invalid ID</source>
        <translation>Ungültige ID</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Connect timeout</source>
        <translation>Zeitüberschreitung der Verbindung</translation>
    </message>
    <message>
        <source>Username or password error</source>
        <translation>Benutzername oder Passwort falsch</translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation>Ungültige App</translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation>Maximale Benutzerzahl überschritten</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation>P2P-Gerät</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>IP-Gerät</translation>
    </message>
    <message>
        <source>Default P2P Device</source>
        <translation>Standard-P2P-Geräte</translation>
    </message>
    <message>
        <source>Default IP Device</source>
        <translation>Standard-IP-Geräte</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>This program is running already.</source>
        <translation>Dieses Programm läuft bereits.</translation>
    </message>
    <message>
        <source>The program has to stop: %1</source>
        <translation>Das Programm muss beendet werden: %1</translation>
    </message>
    <message>
        <source>The database %1 cannot be used. It was left untouched. Devices and settings changed now will not be saved.</source>
        <translation>Die Datenbank %1 ist nicht verwendbar. Sie wurde unverändert gelassen. Jetzt geänderte Geräte und Einstellungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The database %1 cannot be created. Devices and settings changed now will not be saved.</source>
        <translation>Die Datenbank %1 kann nicht angelegt werden. Jetzt geänderte Geräte und Einstellungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The lock that keeps a second copy of this program out cannot be taken (%1). This copy runs, but a second one started now would not be kept out.</source>
        <translation>Die Sperre, die eine zweite Kopie dieses Programms fernhält, kann nicht gesetzt werden (%1). Diese Kopie läuft, aber eine jetzt gestartete zweite würde nicht ferngehalten.</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_AudioSetWnd</name>
    <message>
        <source>Video Codec</source>
        <translation>Videocodec</translation>
    </message>
    <message>
        <source>Picture  rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>First Stream Settings</source>
        <translation>Einstellungen erster Stream</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>Bit Rate:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>Rate Control:</source>
        <translation>Ratensteuerung:</translation>
    </message>
    <message>
        <source>Sound Open:</source>
        <translation>Ton ein:</translation>
    </message>
    <message>
        <source>Second Stream Settings</source>
        <translation>Einstellungen zweiter Stream</translation>
    </message>
    <message>
        <source>Third Stream Settings</source>
        <translation>Einstellungen dritter Stream</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Audio Set</source>
        <translation>Audioeinstellung</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Audioeinstellungen</translation>
    </message>
    <message>
        <source>Audio codec:</source>
        <translation>Audiocodec:</translation>
    </message>
    <message>
        <source>Microphone volume:</source>
        <translation>Mikrofonlautstärke:</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>Lautsprecherlautstärke:</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>Overlay device name:</source>
        <translation>Gerätenamen einblenden:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Overlay device time:</source>
        <translation>Gerätezeit einblenden:</translation>
    </message>
    <message>
        <source>Overlay temperature:</source>
        <translation>Temperatur einblenden:</translation>
    </message>
    <message>
        <source>Night Vision</source>
        <translation>Nachtsicht</translation>
    </message>
    <message>
        <source>Switch Model:</source>
        <translation>Umschaltmodus:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Switch the brightness:</source>
        <translation>Umschalthelligkeit:</translation>
    </message>
    <message>
        <source>Manually</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>Manually:</source>
        <translation>Manuell:</translation>
    </message>
    <message>
        <source>Night model</source>
        <translation>Nachtmodus</translation>
    </message>
    <message>
        <source>Day model</source>
        <translation>Tagmodus</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Zeitgesteuert</translation>
    </message>
    <message>
        <source>Night time:</source>
        <translation>Nachtzeit:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_DDNSSetWnd</name>
    <message>
        <source>Dynamic DNS Settings</source>
        <translation>Dynamische DNS-Einstellungen</translation>
    </message>
    <message>
        <source>Manufacturer dynamic DNS</source>
        <translation>Dynamisches DNS des Herstellers</translation>
    </message>
    <message>
        <source>DDNS sevice:</source>
        <translation>DDNS-Dienst:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>DDNS :</source>
        <translation>DDNS:</translation>
    </message>
    <message>
        <source>Third party dynamic DNS</source>
        <translation>Dynamisches DNS eines Drittanbieters</translation>
    </message>
    <message>
        <source>Dynamic DNS sevice</source>
        <translation>Dynamischer DNS-Dienst</translation>
    </message>
    <message>
        <source>Dynamic DNS server:</source>
        <translation>Dynamischer DNS-Server:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_DeviceInfoWnd</name>
    <message>
        <source>Device Status</source>
        <translation>Gerätestatus</translation>
    </message>
    <message>
        <source>Current Visitor number:</source>
        <translation>Aktuelle Besucherzahl:</translation>
    </message>
    <message>
        <source>Network Status:</source>
        <translation>Netzwerkstatus:</translation>
    </message>
    <message>
        <source>SD/TF Record Status:</source>
        <translation>SD/TF-Aufnahmestatus:</translation>
    </message>
    <message>
        <source>SD/TF Status:</source>
        <translation>SD/TF-Status:</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID:</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>System Firm Version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>P2P Version:</source>
        <translation>P2P-Version:</translation>
    </message>
    <message>
        <source>P2P Build Time:</source>
        <translation>P2P-Erstellungszeit:</translation>
    </message>
    <message>
        <source>Current visitor number:</source>
        <translation>Aktuelle Besucherzahl:</translation>
    </message>
    <message>
        <source>Network status:</source>
        <translation>Netzwerkstatus:</translation>
    </message>
    <message>
        <source>Memory card recording status:</source>
        <translation>Aufnahmestatus der Speicherkarte:</translation>
    </message>
    <message>
        <source>Memory card status:</source>
        <translation>Speicherkartenstatus:</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>MAC-Adresse:</translation>
    </message>
    <message>
        <source>WiFi MAC address:</source>
        <translation>WLAN-MAC-Adresse:</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS:</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>Firmware-Version:</translation>
    </message>
    <message>
        <source>P2P version:</source>
        <translation>P2P-Version:</translation>
    </message>
    <message>
        <source>P2P bulid time:</source>
        <translation>P2P-Erstellungszeit:</translation>
    </message>
    <message>
        <source>free capacity</source>
        <translation>freie Kapazität</translation>
    </message>
    <message>
        <source>Total capacity</source>
        <translation>Gesamtkapazität</translation>
    </message>
    <message>
        <source>Scheduled video available</source>
        <translation>Geplante Aufnahme verfügbar</translation>
    </message>
    <message>
        <source>Scheduled video is not available</source>
        <translation>Geplante Aufnahme nicht verfügbar</translation>
    </message>
    <message>
        <source>Video coverage is not available</source>
        <translation>Videoüberschreiben nicht verfügbar</translation>
    </message>
    <message>
        <source>Video coverage available</source>
        <translation>Videoüberschreiben verfügbar</translation>
    </message>
    <message>
        <source>Video channel</source>
        <translation>Videokanal</translation>
    </message>
    <message>
        <source>Video Channel</source>
        <translation>Videokanal</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_NetworkSetWnd</name>
    <message>
        <source>Network Settings</source>
        <translation>Netzwerkeinstellungen</translation>
    </message>
    <message>
        <source>Auto get</source>
        <translation>Automatisch beziehen</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>IP-Adresse:</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>Subnetzmaske:</translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <translation>Standardgateway:</translation>
    </message>
    <message>
        <source>DDNS1:</source>
        <translation>DDNS1:</translation>
    </message>
    <message>
        <source>DDNS2:</source>
        <translation>DDNS2:</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>HTTP-Port:</translation>
    </message>
    <message>
        <source>Port mapping:</source>
        <translation>Portweiterleitung:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>RTSP check:</source>
        <translation>RTSP-Prüfung:</translation>
    </message>
    <message>
        <source>RTSP port:</source>
        <translation>RTSP-Port:</translation>
    </message>
    <message>
        <source>Omvif</source>
        <translation>Omvif</translation>
    </message>
    <message>
        <source>Omvif setting:</source>
        <translation>Omvif-Einstellung:</translation>
    </message>
    <message>
        <source>Omvif check:</source>
        <translation>Omvif-Prüfung:</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_OtherSetWnd</name>
    <message>
        <source>OSD Setting</source>
        <translation>OSD-Einstellung</translation>
    </message>
    <message>
        <source>OSD Settting</source>
        <translation>OSD-Einstellung</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>Overlay name</source>
        <translation>Namen einblenden</translation>
    </message>
    <message>
        <source>Overlay time</source>
        <translation>Zeit einblenden</translation>
    </message>
    <message>
        <source>Display temperature and humidity</source>
        <translation>Temperatur und Feuchte anzeigen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Audio Setting</source>
        <translation>Audio-Einstellung</translation>
    </message>
    <message>
        <source>Mic volume:</source>
        <translation>Mikrofonlautstärke:</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>Lautsprecherlautstärke:</translation>
    </message>
    <message>
        <source>AC Frequency</source>
        <translation>Netzfrequenz</translation>
    </message>
    <message>
        <source>AC frequency:</source>
        <translation>Netzfrequenz:</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Wartung</translation>
    </message>
    <message>
        <source>Reboot camera</source>
        <translation>Kamera neu starten</translation>
    </message>
    <message>
        <source>Restore to default</source>
        <translation>Werkseinstellungen wiederherstellen</translation>
    </message>
    <message>
        <source>Are you sure to reboot camera?</source>
        <translation>Kamera wirklich neu starten?</translation>
    </message>
    <message>
        <source>Are you sure to reset camera to default param?</source>
        <translation>Kamera wirklich auf Werkseinstellungen zurücksetzen?</translation>
    </message>
    <message>
        <source>Set up successfully!</source>
        <translation>Erfolgreich eingestellt!</translation>
    </message>
    <message>
        <source>Setting camera information failed!</source>
        <translation>Einstellen der Kamera fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_SDCardSetWnd</name>
    <message>
        <source>SD/TF card management</source>
        <translation>SD/TF-Kartenverwaltung</translation>
    </message>
    <message>
        <source>SD/TF card status:</source>
        <translation>Status der SD/TF-Karte:</translation>
    </message>
    <message>
        <source>Total capacity:</source>
        <translation>Gesamtkapazität:</translation>
    </message>
    <message>
        <source>Surplus capacity:</source>
        <translation>Freie Kapazität:</translation>
    </message>
    <message>
        <source>Find SD/TF record</source>
        <translation>SD/TF-Aufnahmen suchen</translation>
    </message>
    <message>
        <source>Find SD/TF picture</source>
        <translation>SD/TF-Bilder suchen</translation>
    </message>
    <message>
        <source>If you insert a 64GB above capacity card, please use the formatting features, the SD/ TF card format, and then view the SD/ TF Card status.</source>
        <translation>Wenn Sie eine Karte mit mehr als 64 GB einsetzen, formatieren Sie zuerst die SD/TF-Karte und prüfen Sie dann den Status der SD/TF-Karte.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Format SD/TF card</source>
        <translation>SD/TF-Karte formatieren</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>SD/TF-Kartenaufnahme</translation>
    </message>
    <message>
        <source>SD/TF Plan Record</source>
        <translation>Geplante SD/TF-Aufnahme</translation>
    </message>
    <message>
        <source>Plan record:</source>
        <translation>Geplante Aufnahme:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Record file time:</source>
        <translation>Dateidauer:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes</source>
        <translation>Die Aufnahmedauer kann 2 bis 15 Minuten betragen</translation>
    </message>
    <message>
        <source>Video stream:</source>
        <translation>Videostream:</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Eingesetzt</translation>
    </message>
    <message>
        <source>No Insert</source>
        <translation>Nicht eingesetzt</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes!</source>
        <translation>Die Aufnahmedauer kann 2 bis 15 Minuten betragen!</translation>
    </message>
    <message>
        <source>Do you sure to format memory card?</source>
        <translation>Möchten Sie die Speicherkarte wirklich formatieren?</translation>
    </message>
    <message>
        <source>Set memory card information succced!</source>
        <translation>Einstellung der Speicherkarte erfolgreich!</translation>
    </message>
    <message>
        <source>Set memory card information failed!</source>
        <translation>Einstellung der Speicherkarte fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_TimeSetWnd</name>
    <message>
        <source>Time Setting</source>
        <translation>Zeiteinstellung</translation>
    </message>
    <message>
        <source>Current time:</source>
        <translation>Aktuelle Zeit:</translation>
    </message>
    <message>
        <source>TimeZone setting:</source>
        <translation>Zeitzone:</translation>
    </message>
    <message>
        <source>Automatic synchronize with PC:</source>
        <translation>Mit PC synchronisieren:</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Open NTP Server</source>
        <translation>NTP-Server aktivieren</translation>
    </message>
    <message>
        <source>NTP server:</source>
        <translation>NTP-Server:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Set datetime information succeed!</source>
        <translation>Datum und Uhrzeit eingestellt!</translation>
    </message>
    <message>
        <source>Set datetime information failed!</source>
        <translation>Einstellen von Datum und Uhrzeit fehlgeschlagen!</translation>
    </message>
    <message>
        <source>datetimeZone1</source>
        <translation>(UTC-11:00) Midway Island, Samoa</translation>
    </message>
    <message>
        <source>datetimeZone2</source>
        <translation>(UTC-10:00) Hawaii</translation>
    </message>
    <message>
        <source>datetimeZone3</source>
        <translation>(UTC-09:00) Alaska</translation>
    </message>
    <message>
        <source>datetimeZone4</source>
        <translation>(UTC-08:00) Pacific Time (US &amp; Canada)</translation>
    </message>
    <message>
        <source>datetimeZone5</source>
        <translation>(UTC-07:00) Mountain Time (US &amp; Canada)</translation>
    </message>
    <message>
        <source>datetimeZone6</source>
        <translation>(UTC-06:00) Central Time (US &amp; Canada), Mexico City</translation>
    </message>
    <message>
        <source>datetimeZone7</source>
        <translation>(UTC-05:00) Eastern Time (US &amp; Canada), Bogota, Lima</translation>
    </message>
    <message>
        <source>datetimeZone8</source>
        <translation>(UTC-04:00) Atlantic Time (Canada), Caracas, La Paz</translation>
    </message>
    <message>
        <source>datetimeZone9</source>
        <translation>(UTC-03:30) Newfoundland</translation>
    </message>
    <message>
        <source>datetimeZone10</source>
        <translation>(UTC-03:00) Brasilia, Buenos Aires, Georgetown</translation>
    </message>
    <message>
        <source>datetimeZone11</source>
        <translation>(UTC-02:00) Mid-Atlantic</translation>
    </message>
    <message>
        <source>datetimeZone12</source>
        <translation>(UTC-01:00) Azores, Cape Verde Islands</translation>
    </message>
    <message>
        <source>datetimeZone13</source>
        <translation>(UTC+00:00) Greenwich Mean Time: Dublin, Edinburgh, Lisbon, London</translation>
    </message>
    <message>
        <source>datetimeZone14</source>
        <translation>(UTC+01:00) Amsterdam, Berlin, Rome, Paris, Madrid</translation>
    </message>
    <message>
        <source>datetimeZone15</source>
        <translation>(UTC+02:00) Athens, Istanbul, Cairo, Helsinki</translation>
    </message>
    <message>
        <source>datetimeZone16</source>
        <translation>(UTC+03:00) Moscow, Baghdad, Nairobi</translation>
    </message>
    <message>
        <source>datetimeZone17</source>
        <translation>(UTC+03:30) Tehran</translation>
    </message>
    <message>
        <source>datetimeZone18</source>
        <translation>(UTC+04:00) Abu Dhabi, Muscat, Baku</translation>
    </message>
    <message>
        <source>datetimeZone19</source>
        <translation>(UTC+04:30) Kabul</translation>
    </message>
    <message>
        <source>datetimeZone20</source>
        <translation>(UTC+05:00) Islamabad, Karachi, Tashkent</translation>
    </message>
    <message>
        <source>datetimeZone21</source>
        <translation>(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi</translation>
    </message>
    <message>
        <source>datetimeZone22</source>
        <translation>(UTC+06:00) Almaty, Dhaka, Novosibirsk</translation>
    </message>
    <message>
        <source>datetimeZone23</source>
        <translation>(UTC+07:00) Bangkok, Hanoi, Jakarta</translation>
    </message>
    <message>
        <source>datetimeZone24</source>
        <translation>(UTC+08:00) Beijing, Hong Kong, Singapore, Taipei</translation>
    </message>
    <message>
        <source>datetimeZone25</source>
        <translation>(UTC+09:00) Tokyo, Seoul, Osaka</translation>
    </message>
    <message>
        <source>datetimeZone26</source>
        <translation>(UTC+09:30) Adelaide, Darwin</translation>
    </message>
    <message>
        <source>datetimeZone27</source>
        <translation>(UTC+10:00) Canberra, Melbourne, Sydney, Guam</translation>
    </message>
    <message>
        <source>datetimeZone28</source>
        <translation>(UTC+11:00) Magadan, Solomon Islands, New Caledonia</translation>
    </message>
    <message>
        <source>datetimeZone29</source>
        <translation>(UTC+12:00) Auckland, Wellington, Fiji</translation>
    </message>
    <message>
        <source>datetimeZone_x1</source>
        <translation>(UTC-12:00) International Date Line West</translation>
    </message>
    <message>
        <source>datetimeZone_x2</source>
        <translation>(UTC-11:00) Apia</translation>
    </message>
    <message>
        <source>datetimeZone_x3</source>
        <translation>(UTC-10:00) Honolulu</translation>
    </message>
    <message>
        <source>datetimeZone_x4</source>
        <translation>(UTC-09:00) Anchorage</translation>
    </message>
    <message>
        <source>datetimeZone_x5</source>
        <translation>(UTC-08:00) Los Angeles</translation>
    </message>
    <message>
        <source>datetimeZone_x6</source>
        <translation>(UTC-07:00) Denver</translation>
    </message>
    <message>
        <source>datetimeZone_x7</source>
        <translation>(UTC-07:00) Tegucigalpa</translation>
    </message>
    <message>
        <source>datetimeZone_x8</source>
        <translation>(UTC-07:00) Phoenix</translation>
    </message>
    <message>
        <source>datetimeZone_x9</source>
        <translation>(UTC-06:00) Winnipeg</translation>
    </message>
    <message>
        <source>datetimeZone_x10</source>
        <translation>(UTC-06:00) Mexico City</translation>
    </message>
    <message>
        <source>datetimeZone_x11</source>
        <translation>(UTC-06:00) Chicago</translation>
    </message>
    <message>
        <source>datetimeZone_x12</source>
        <translation>(UTC-06:00) Costa Rica</translation>
    </message>
    <message>
        <source>datetimeZone_x13</source>
        <translation>(UTC-06:00) Regina</translation>
    </message>
    <message>
        <source>datetimeZone_x14</source>
        <translation>(UTC-05:00) Indianapolis</translation>
    </message>
    <message>
        <source>datetimeZone_x15</source>
        <translation>(UTC-05:00) New York</translation>
    </message>
    <message>
        <source>datetimeZone_x16</source>
        <translation>(UTC-05:00) Bogota</translation>
    </message>
    <message>
        <source>datetimeZone_x17</source>
        <translation>(UTC-04:00) Santiago</translation>
    </message>
    <message>
        <source>datetimeZone_x18</source>
        <translation>(UTC-04:00) Montreal</translation>
    </message>
    <message>
        <source>datetimeZone_x19</source>
        <translation>(UTC-03:30) Newfoundland</translation>
    </message>
    <message>
        <source>datetimeZone_x20</source>
        <translation>(UTC-03:00) Thule</translation>
    </message>
    <message>
        <source>datetimeZone_x21</source>
        <translation>(UTC-03:00) Buenos Aires</translation>
    </message>
    <message>
        <source>datetimeZone_x22</source>
        <translation>(UTC-03:00) Sao Paulo</translation>
    </message>
    <message>
        <source>datetimeZone_x23</source>
        <translation>(UTC-03:00) Recife</translation>
    </message>
    <message>
        <source>datetimeZone_x24</source>
        <translation>(UTC-02:00) South Georgia</translation>
    </message>
    <message>
        <source>datetimeZone_x25</source>
        <translation>(UTC-02:00) Montevideo</translation>
    </message>
    <message>
        <source>datetimeZone_x26</source>
        <translation>(UTC-01:00) Cape Verde</translation>
    </message>
    <message>
        <source>datetimeZone_x27</source>
        <translation>(UTC-01:00) Azores</translation>
    </message>
    <message>
        <source>datetimeZone_x28</source>
        <translation>(UTC+00:00) Dublin</translation>
    </message>
    <message>
        <source>datetimeZone_x29</source>
        <translation>(UTC+00:00) Casablanca</translation>
    </message>
    <message>
        <source>datetimeZone_x30</source>
        <translation>(UTC+01:00) Amsterdam</translation>
    </message>
    <message>
        <source>datetimeZone_x31</source>
        <translation>(UTC+01:00) Belgrade</translation>
    </message>
    <message>
        <source>datetimeZone_x32</source>
        <translation>(UTC+01:00) Brussels</translation>
    </message>
    <message>
        <source>datetimeZone_x33</source>
        <translation>(UTC+01:00) Warsaw</translation>
    </message>
    <message>
        <source>datetimeZone_x34</source>
        <translation>(UTC+01:00) Lagos</translation>
    </message>
    <message>
        <source>datetimeZone_x35</source>
        <translation>(UTC+02:00) Athens</translation>
    </message>
    <message>
        <source>datetimeZone_x36</source>
        <translation>(UTC+02:00) Bucharest</translation>
    </message>
    <message>
        <source>datetimeZone_x37</source>
        <translation>(UTC+02:00) Harare</translation>
    </message>
    <message>
        <source>datetimeZone_x38</source>
        <translation>(UTC+02:00) Helsinki</translation>
    </message>
    <message>
        <source>datetimeZone_x39</source>
        <translation>(UTC+02:00) Amman</translation>
    </message>
    <message>
        <source>datetimeZone_x40</source>
        <translation>(UTC+02:00) Windhoek</translation>
    </message>
    <message>
        <source>datetimeZone_x41</source>
        <translation>(UTC+02:00) Beirut</translation>
    </message>
    <message>
        <source>datetimeZone_x42</source>
        <translation>(UTC+03:00) Baghdad</translation>
    </message>
    <message>
        <source>datetimeZone_x43</source>
        <translation>(UTC+03:00) Kuwait</translation>
    </message>
    <message>
        <source>datetimeZone_x44</source>
        <translation>(UTC+03:00) Moscow</translation>
    </message>
    <message>
        <source>datetimeZone_x45</source>
        <translation>(UTC+03:00) Nairobi</translation>
    </message>
    <message>
        <source>datetimeZone_x46</source>
        <translation>(UTC+03:00) Minsk</translation>
    </message>
    <message>
        <source>datetimeZone_x47</source>
        <translation>(UTC+04:00) Dubai</translation>
    </message>
    <message>
        <source>datetimeZone_x48</source>
        <translation>(UTC+04:00) Baku</translation>
    </message>
    <message>
        <source>datetimeZone_x49</source>
        <translation>(UTC+04:00) Yerevan</translation>
    </message>
    <message>
        <source>datetimeZone_x50</source>
        <translation>(UTC+04:30) Kabul</translation>
    </message>
    <message>
        <source>datetimeZone_x51</source>
        <translation>(UTC+05:00) Yekaterinburg</translation>
    </message>
    <message>
        <source>datetimeZone_x52</source>
        <translation>(UTC+05:00) Karachi</translation>
    </message>
    <message>
        <source>datetimeZone_x53</source>
        <translation>(UTC+05:30) Calcutta</translation>
    </message>
    <message>
        <source>datetimeZone_x54</source>
        <translation>(UTC+05:45) Katmandu</translation>
    </message>
    <message>
        <source>datetimeZone_x55</source>
        <translation>(UTC+06:00) Almaty</translation>
    </message>
    <message>
        <source>datetimeZone_x56</source>
        <translation>(UTC+06:00) Dhaka</translation>
    </message>
    <message>
        <source>datetimeZone_x57</source>
        <translation>(UTC+06:00) Colombo</translation>
    </message>
    <message>
        <source>datetimeZone_x58</source>
        <translation>(UTC+06:30) Rangoon</translation>
    </message>
    <message>
        <source>datetimeZone_x59</source>
        <translation>(UTC+07:00) Bangkok</translation>
    </message>
    <message>
        <source>datetimeZone_x60</source>
        <translation>(UTC+07:00) Krasnoyarsk</translation>
    </message>
    <message>
        <source>datetimeZone_x61</source>
        <translation>(UTC+08:00) Hong Kong</translation>
    </message>
    <message>
        <source>datetimeZone_x62</source>
        <translation>(UTC+08:00) Irkutsk</translation>
    </message>
    <message>
        <source>datetimeZone_x63</source>
        <translation>(UTC+08:00) Kuala Lumpur</translation>
    </message>
    <message>
        <source>datetimeZone_x64</source>
        <translation>(UTC+08:00) Perth</translation>
    </message>
    <message>
        <source>datetimeZone_x65</source>
        <translation>(UTC+08:00) Taipei</translation>
    </message>
    <message>
        <source>datetimeZone_x66</source>
        <translation>(UTC+09:00) Tokyo</translation>
    </message>
    <message>
        <source>datetimeZone_x67</source>
        <translation>(UTC+09:00) Seoul</translation>
    </message>
    <message>
        <source>datetimeZone_x68</source>
        <translation>(UTC+09:00) Yakutsk</translation>
    </message>
    <message>
        <source>datetimeZone_x69</source>
        <translation>(UTC+09:30) Adelaide</translation>
    </message>
    <message>
        <source>datetimeZone_x70</source>
        <translation>(UTC+10:00) Brisbane</translation>
    </message>
    <message>
        <source>datetimeZone_x71</source>
        <translation>(UTC+10:00) Sydney</translation>
    </message>
    <message>
        <source>datetimeZone_x72</source>
        <translation>(UTC+10:00) Guam</translation>
    </message>
    <message>
        <source>datetimeZone_x73</source>
        <translation>(UTC+10:00) Hobart</translation>
    </message>
    <message>
        <source>datetimeZone_x74</source>
        <translation>(UTC+10:00) Vladivostok</translation>
    </message>
    <message>
        <source>datetimeZone_x75</source>
        <translation>(UTC+11:00) Magadan</translation>
    </message>
    <message>
        <source>datetimeZone_x76</source>
        <translation>(UTC+12:00) Auckland</translation>
    </message>
    <message>
        <source>datetimeZone_x77</source>
        <translation>(UTC+12:00) Fiji</translation>
    </message>
    <message>
        <source>datetimeZone_x78</source>
        <translation>(UTC+12:00) Majuro</translation>
    </message>
    <message>
        <source>datetimeZone_x79</source>
        <translation>(UTC+13:00) Tongatapu</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_UserSetWnd</name>
    <message>
        <source>User Setting</source>
        <translation>Benutzereinstellungen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Rolle:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Bediener</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Gast</translation>
    </message>
    <message>
        <source>Current Login User</source>
        <translation>Angemeldeter Benutzer</translation>
    </message>
    <message>
        <source>User Type</source>
        <translation>Benutzertyp</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>login user</source>
        <translation>angemeldeter Benutzer</translation>
    </message>
    <message>
        <source>user name cannot be empty!</source>
        <translation>Der Benutzername darf nicht leer sein!</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Der Benutzername überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Das Passwort überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Der Benutzername darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Das Passwort darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>More than the maximum number of users.</source>
        <translation>Die maximale Anzahl an Benutzern ist erreicht.</translation>
    </message>
    <message>
        <source>Are you sure to delete the user?</source>
        <translation>Möchten Sie den Benutzer wirklich löschen?</translation>
    </message>
    <message>
        <source>Current user can&apos;t be deleted!</source>
        <translation>Der aktuelle Benutzer kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>Add user information succeed!</source>
        <translation>Benutzer erfolgreich hinzugefügt!</translation>
    </message>
    <message>
        <source>Add user information failed!</source>
        <translation>Hinzufügen des Benutzers fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Delete user information succeed!</source>
        <translation>Benutzer erfolgreich gelöscht!</translation>
    </message>
    <message>
        <source>Delete user information failed!</source>
        <translation>Löschen des Benutzers fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Set user information failed!</source>
        <translation>Einstellung des Benutzers fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Edit user information succeed!</source>
        <translation>Benutzer erfolgreich geändert!</translation>
    </message>
    <message>
        <source>Edit user information failed!</source>
        <translation>Ändern des Benutzers fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Set user information succeed!</source>
        <translation>Benutzer erfolgreich eingestellt!</translation>
    </message>
    <message>
        <source>Device is rebooting, please wait a moment!</source>
        <translation>Das Gerät startet neu, bitte warten Sie einen Moment!</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_WiFiSetWnd</name>
    <message>
        <source>WiFi Setting</source>
        <translation>WLAN-Einstellungen</translation>
    </message>
    <message>
        <source>WiFi search list:</source>
        <translation>Gefundene WLAN-Netze:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Open WiFi:</source>
        <translation>WLAN einschalten:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Authentifizierung:</translation>
    </message>
    <message>
        <source>Encrypt:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>WiFi password:</source>
        <translation>WLAN-Passwort:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>Verschlüsselungstyp</translation>
    </message>
    <message>
        <source>Signal Strength</source>
        <translation>Signalstärke</translation>
    </message>
    <message>
        <source>SSID can not be empty!</source>
        <translation>Die SSID darf nicht leer sein!</translation>
    </message>
    <message>
        <source>The WiFi SSID exceeds the maximum number of characters!</source>
        <translation>Die WLAN-SSID überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Das Passwort überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The WiFi SSID cannot contain charracter:</source>
        <translation>Die WLAN-SSID darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Das Passwort darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>Test WiFi success!</source>
        <translation>WLAN-Test erfolgreich!</translation>
    </message>
    <message>
        <source>Test WiFi failed!</source>
        <translation>WLAN-Test fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Set WiFi information to success!</source>
        <translation>WLAN-Einstellung erfolgreich!</translation>
    </message>
    <message>
        <source>Set WiFi information failed!</source>
        <translation>WLAN-Einstellung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Device rebooting,please wait a moment!</source>
        <translation>Gerät startet neu, bitte einen Moment warten!</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>Verschlüsselungstyp</translation>
    </message>
    <message>
        <source>Signal strength</source>
        <translation>Signalstärke</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAdvanceSetDlg</name>
    <message>
        <source>Device Info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>User Set</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>WiFi Set</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>SD/TF Set</source>
        <translation>SD/TF</translation>
    </message>
    <message>
        <source>Other Set</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAlarmSetDlg</name>
    <message>
        <source>Motion Detect</source>
        <translation>Bewegungserkennung</translation>
    </message>
    <message>
        <source>I/O Detect</source>
        <translation>E/A-Erkennung</translation>
    </message>
    <message>
        <source>Temperature Detect</source>
        <translation>Temperaturerkennung</translation>
    </message>
    <message>
        <source>Voice Detect</source>
        <translation>Geräuscherkennung</translation>
    </message>
    <message>
        <source>Linkage Alarm</source>
        <translation>Alarmverknüpfung</translation>
    </message>
    <message>
        <source>Alarm Time</source>
        <translation>Alarmzeit</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Alarm Settings</source>
        <translation>Alarmeinstellungen</translation>
    </message>
    <message>
        <source>The alarm setting is successful!</source>
        <translation>Die Alarmeinstellung war erfolgreich!</translation>
    </message>
    <message>
        <source>Alarm setting failed!</source>
        <translation>Alarmeinstellung fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceEditDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>DDNS/IP:</source>
        <translation>DDNS/IP:</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>HTTP-Port:</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Gerätetyp:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Gruppe:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>Gerät bearbeiten</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>Kein P2P</translation>
    </message>
    <message>
        <source>DID</source>
        <translation>DID</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Username is invalid!</source>
        <translation>Ungültiger Benutzername!</translation>
    </message>
    <message>
        <source>Device name is invalid!</source>
        <translation>Ungültiger Gerätename!</translation>
    </message>
    <message>
        <source>DID is invalid!</source>
        <translation>Ungültige DID!</translation>
    </message>
    <message>
        <source>IP is invalid!</source>
        <translation>Ungültige IP!</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Der Benutzername überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Das Passwort überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Der Benutzername darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Das Passwort darf folgende Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>The username is too long for the device!</source>
        <translation>Der Benutzername ist für das Gerät zu lang!</translation>
    </message>
    <message>
        <source>The password is too long for the device!</source>
        <translation>Das Passwort ist für das Gerät zu lang!</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Speichern fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Save device succeed!</source>
        <translation>Gerät gespeichert!</translation>
    </message>
    <message>
        <source>Do you sure to delete the device?</source>
        <translation>Soll das Gerät wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>Löschen fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_EmailSetDlg</name>
    <message>
        <source>Sender Information</source>
        <translation>Absenderangaben</translation>
    </message>
    <message>
        <source>Security type:</source>
        <translation>Sicherheitstyp:</translation>
    </message>
    <message>
        <source>Server port:</source>
        <translation>Server-Port:</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>Absender-E-Mail:</translation>
    </message>
    <message>
        <source>Open E-mail author:</source>
        <translation>E-Mail-Anmeldung:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Konto:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <source>Receiver Information</source>
        <translation>Empfängerangaben</translation>
    </message>
    <message>
        <source>E-mail topic:</source>
        <translation>E-Mail-Betreff:</translation>
    </message>
    <message>
        <source>E-mail content:</source>
        <translation>E-Mail-Inhalt:</translation>
    </message>
    <message>
        <source>Receiver1:</source>
        <translation>Empfänger 1:</translation>
    </message>
    <message>
        <source>Receiver2:</source>
        <translation>Empfänger 2:</translation>
    </message>
    <message>
        <source>Test E-mail</source>
        <translation>E-Mail testen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>E-Mail-Einstellungen</translation>
    </message>
    <message>
        <source>Please input valid E-mail Server port!</source>
        <translation>Bitte einen gültigen Port des E-Mail-Servers eingeben!</translation>
    </message>
    <message>
        <source>Testing!</source>
        <translation>Test läuft!</translation>
    </message>
    <message>
        <source>Testing... Please wait a moment.</source>
        <translation>Test läuft... Bitte einen Moment warten.</translation>
    </message>
    <message>
        <source>Test E-mail succeed!</source>
        <translation>E-Mail-Test erfolgreich!</translation>
    </message>
    <message>
        <source>Test E-mail failed for error!</source>
        <translation>E-Mail-Test fehlgeschlagen: Fehler!</translation>
    </message>
    <message>
        <source>Test E-mail failed for connect error!</source>
        <translation>E-Mail-Test fehlgeschlagen: Verbindungsfehler!</translation>
    </message>
    <message>
        <source>Test E-mail failed for authroize error!</source>
        <translation>E-Mail-Test fehlgeschlagen: Anmeldefehler!</translation>
    </message>
    <message>
        <source>Test E-mail failed for testing!</source>
        <translation>E-Mail-Test fehlgeschlagen: Test läuft noch!</translation>
    </message>
    <message>
        <source>Test E-mail failed!</source>
        <translation>E-Mail-Test fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Set E-mail information failed!</source>
        <translation>Einstellen der E-Mail-Angaben fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Set E-mail information succeed!</source>
        <translation>E-Mail-Angaben erfolgreich eingestellt!</translation>
    </message>
</context>
<context>
    <name>TQ_FTPSetDlg</name>
    <message>
        <source>FTP Sever Setting</source>
        <translation>FTP-Server-Einstellungen</translation>
    </message>
    <message>
        <source>FTP server address:</source>
        <translation>FTP-Server-Adresse:</translation>
    </message>
    <message>
        <source>FTP server port:</source>
        <translation>FTP-Server-Port:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <source>Test FTP</source>
        <translation>FTP testen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>FTP Setting</source>
        <translation>FTP-Einstellungen</translation>
    </message>
    <message>
        <source>Please input valid FTP port!</source>
        <translation>Bitte einen gültigen FTP-Port eingeben!</translation>
    </message>
    <message>
        <source>FTP information is set successfully!</source>
        <translation>FTP-Angaben erfolgreich eingestellt!</translation>
    </message>
    <message>
        <source>FTP information setting failed!</source>
        <translation>Einstellen der FTP-Angaben fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_FileTable</name>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Please choose one item?</source>
        <translation>Bitte wählen Sie einen Eintrag.</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected items?</source>
        <translation>Sollen die ausgewählten Einträge wirklich gelöscht werden?</translation>
    </message>
</context>
<context>
    <name>TQ_LocalPlanRecordDlg</name>
    <message>
        <source>Record Setting</source>
        <translation>Aufnahmeeinstellungen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Record name:</source>
        <translation>Aufnahmename:</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Record name</source>
        <translation>Aufnahmename</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>Erstellt am</translation>
    </message>
    <message>
        <source>File name invalid!</source>
        <translation>Ungültiger Dateiname!</translation>
    </message>
    <message>
        <source>Please choose one item!</source>
        <translation>Bitte einen Eintrag wählen!</translation>
    </message>
    <message>
        <source>Failed to save for the same record exists!</source>
        <translation>Speichern fehlgeschlagen: Ein Eintrag mit diesem Namen existiert bereits!</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Speichern fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Saved Successfully!</source>
        <translation>Erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Save Failed!!</source>
        <translation>Speichern fehlgeschlagen!!</translation>
    </message>
    <message>
        <source>Save Succeed!!</source>
        <translation>Erfolgreich gespeichert!!</translation>
    </message>
    <message>
        <source>Please choose one item!!</source>
        <translation>Bitte einen Eintrag wählen!!</translation>
    </message>
    <message>
        <source>Are you sure to delete the information?</source>
        <translation>Diese Informationen wirklich löschen?</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>Löschen fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Successfully deleted!</source>
        <translation>Erfolgreich gelöscht!</translation>
    </message>
</context>
<context>
    <name>TQ_LocalSetWnd</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Base Setting</source>
        <translation>Grundeinstellungen</translation>
    </message>
    <message>
        <source>Record Setting</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Language Settiing</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Language Setting</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Other Setting</source>
        <translation>Weitere Einstellungen</translation>
    </message>
    <message>
        <source>About Soft</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Auto running when system start</source>
        <translation>Beim Systemstart ausführen</translation>
    </message>
    <message>
        <source>Time length for auto connect:</source>
        <translation>Zeit bis zur Neuverbindung:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>Sekunde</translation>
    </message>
    <message>
        <source>Auto play all camera when app start</source>
        <translation>Beim Start alle Kameras wiedergeben</translation>
    </message>
    <message>
        <source>Need login when app start</source>
        <translation>Anmeldung beim Start verlangen</translation>
    </message>
    <message>
        <source>Lock screen and login password:</source>
        <translation>Passwort für Sperre und Anmeldung:</translation>
    </message>
    <message>
        <source>Please input password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Record path:</source>
        <translation>Aufnahmeordner:</translation>
    </message>
    <message>
        <source>Record time length:</source>
        <translation>Dateilänge:</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Rewrite record when disk less than</source>
        <translation>Aufnahmen überschreiben bei weniger als</translation>
    </message>
    <message>
        <source>Stop record when disk less than</source>
        <translation>Aufnahme stoppen bei weniger als</translation>
    </message>
    <message>
        <source>GB </source>
        <translation>GB </translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Video display mode:</source>
        <translation>Videoanzeige:</translation>
    </message>
    <message>
        <source>P2P SDK Version:</source>
        <translation>P2P-SDK-Version:</translation>
    </message>
    <message>
        <source>No P2P SDK Version:</source>
        <translation>Nicht-P2P-SDK-Version:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinesisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>GPU Display</source>
        <translation>GPU-Anzeige</translation>
    </message>
    <message>
        <source>No GPU Display</source>
        <translation>Anzeige ohne GPU</translation>
    </message>
    <message>
        <source>Input password cannot be empty!</source>
        <translation>Das Passwort darf nicht leer sein!</translation>
    </message>
    <message>
        <source>Save the information successfully!</source>
        <translation>Erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Failed to save the information!</source>
        <translation>Speichern fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Record path can&apos;t be empty!</source>
        <translation>Der Aufnahmeordner darf nicht leer sein!</translation>
    </message>
    <message>
        <source>Turn off the recording before changing the path!</source>
        <translation>Vor dem Ändern des Ordners die Aufnahme beenden!</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Ordner öffnen</translation>
    </message>
</context>
<context>
    <name>TQ_LogWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>TQ_LoginDlg</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzer:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>Login failed, the username or password is error!</source>
        <translation>Anmeldung fehlgeschlagen: Benutzername oder Passwort falsch!</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Local Record Player</source>
        <translation>Player für lokale Aufnahmen</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Current is the first file!</source>
        <translation>Dies ist die erste Datei!</translation>
    </message>
    <message>
        <source>Current is the last file!</source>
        <translation>Dies ist die letzte Datei!</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayerWnd</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Play video failed!</source>
        <translation>Wiedergabe fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>TQ_MapWnd</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Reiter 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Reiter 2</translation>
    </message>
    <message>
        <source>Please Login Tessline Cloud!</source>
        <translation>Bitte bei der Tessline-Cloud anmelden!</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>register Tessline</source>
        <translation>Bei Tessline registrieren</translation>
    </message>
    <message>
        <source>Choose Map:</source>
        <translation>Karte wählen:</translation>
    </message>
    <message>
        <source>Auto Connect and play video when alarm trigger</source>
        <translation>Bei Alarm verbinden und Video wiedergeben</translation>
    </message>
    <message>
        <source>Pop Tips when alarm trigger</source>
        <translation>Bei Alarm Hinweis anzeigen</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
</context>
<context>
    <name>TQ_MonitorTopWgt</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>TQ_NotifyInput</name>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Der Benutzername überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Das Passwort überschreitet die maximale Zeichenzahl!</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Der Benutzername darf diese Zeichen nicht enthalten:</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Das Passwort darf diese Zeichen nicht enthalten:</translation>
    </message>
</context>
<context>
    <name>TQ_PlayBackWnd</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Local record</source>
        <translation>Lokale Aufnahmen</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>SD/TF-Karten-Aufnahmen</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medientyp</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation>Aufnahmetyp</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Geplant</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Please choose one device!</source>
        <translation>Bitte wählen Sie ein Gerät!</translation>
    </message>
</context>
<context>
    <name>TQ_RGBVideoPlayer</name>
    <message>
        <source>Start or stop video</source>
        <translation>Video starten oder stoppen</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>Ein Bild aufnehmen</translation>
    </message>
    <message>
        <source>Manually record</source>
        <translation>Manuelle Aufnahme</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Lautsprecher</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Start or stop infrate</source>
        <translation>Infrarot ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Horizontal mirror flip</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>Vertical mirror flip</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>Start or stop record</source>
        <translation>Aufnahme starten oder stoppen</translation>
    </message>
    <message>
        <source>Start or stop listen</source>
        <translation>Mithören starten oder stoppen</translation>
    </message>
    <message>
        <source>Start or stop talk</source>
        <translation>Gegensprechen starten oder stoppen</translation>
    </message>
    <message>
        <source>Switch the resolution</source>
        <translation>Auflösung wechseln</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>Foto erfolgreich gespeichert!</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>Foto konnte nicht gespeichert werden!</translation>
    </message>
    <message>
        <source>Turn on intercom successfully!</source>
        <translation>Gegensprechen erfolgreich eingeschaltet!</translation>
    </message>
    <message>
        <source>Open the intercom failed because someone is using it!</source>
        <translation>Gegensprechen fehlgeschlagen: es wird bereits benutzt!</translation>
    </message>
    <message>
        <source>Open the intercom failed because of an unknown error!</source>
        <translation>Gegensprechen fehlgeschlagen: unbekannter Fehler!</translation>
    </message>
    <message>
        <source>Recording stopped: the file could not be written.</source>
        <translation>Aufnahme gestoppt: Die Datei kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>TQ_SettingsPageLink</name>
    <message>
        <source>Camera is offline</source>
        <translation>Kamera ist offline</translation>
    </message>
    <message>
        <source>The settings have not been read from the camera yet. Please refresh first.</source>
        <translation>Die Einstellungen wurden noch nicht von der Kamera gelesen. Bitte zuerst aktualisieren.</translation>
    </message>
    <message>
        <source>The text is too long: at most %1 bytes.</source>
        <translation>Der Text ist zu lang: höchstens %1 Bytes.</translation>
    </message>
</context>
<context>
    <name>TQ_ShowBigImageDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>löschen</translation>
    </message>
    <message>
        <source>Local Picture</source>
        <translation>Lokales Bild</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>Cannot load</source>
        <translation>Laden nicht möglich</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>Geöffnet</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Current file is the first picture!</source>
        <translation>Die aktuelle Datei ist das erste Bild!</translation>
    </message>
    <message>
        <source>Current file is the last picture!</source>
        <translation>Die aktuelle Datei ist das letzte Bild!</translation>
    </message>
</context>
<context>
    <name>TQ_TimerWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>2016-5-18</source>
        <translation>2016-5-18</translation>
    </message>
</context>
<context>
    <name>TQ_WatchVideoWnd</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Add Camera</source>
        <translation>Kamera hinzufügen</translation>
    </message>
    <message>
        <source>You lock screen succeed!</source>
        <translation>Bildschirm gesperrt!</translation>
    </message>
    <message>
        <source>You need input password when you operate the app next time</source>
        <translation>Bei der nächsten Bedienung wird das Passwort verlangt</translation>
    </message>
    <message>
        <source>Please set the lock screen password in Local settings first.</source>
        <translation>Bitte zuerst in den lokalen Einstellungen ein Sperrpasswort festlegen.</translation>
    </message>
    <message>
        <source>Add camera</source>
        <translation>Kamera hinzufügen</translation>
    </message>
    <message>
        <source>One screen</source>
        <translation>Ein Bild</translation>
    </message>
    <message>
        <source>Four screen</source>
        <translation>Vier Bilder</translation>
    </message>
    <message>
        <source>Nine screen</source>
        <translation>Neun Bilder</translation>
    </message>
    <message>
        <source>Swicth more screen</source>
        <translation>Weitere Bildaufteilungen</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>The Camera is Playing!</source>
        <translation>Die Kamera läuft bereits!</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Edit device</source>
        <translation>Gerät bearbeiten</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Alarm settings</source>
        <translation>Alarmeinstellungen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Web browse</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Please select a device!</source>
        <translation>Bitte ein Gerät auswählen!</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>Gruppe hinzufügen</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Gerät hinzufügen</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>Gruppe umbenennen</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>Gruppe löschen</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>Add group failed!</source>
        <translation>Gruppe konnte nicht hinzugefügt werden!</translation>
    </message>
    <message>
        <source>Can not delete the default group!</source>
        <translation>Die Standardgruppe kann nicht gelöscht werden!</translation>
    </message>
    <message>
        <source>Are you sure to delete the group?</source>
        <translation>Soll die Gruppe wirklich gelöscht werden?</translation>
    </message>
</context>
<context>
    <name>ZELQRDialog</name>
    <message>
        <source>Make QR for</source>
        <translation>QR-Code erstellen für</translation>
    </message>
</context>
<context>
    <name>ZELWaitDialog</name>
    <message>
        <source>Remain</source>
        <translation>Verbleibend</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
</context>
<context>
    <name>fileview</name>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>Datei kopieren</translation>
    </message>
    <message>
        <source>Parse</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
</TS>
