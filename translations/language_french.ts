<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CTopBigButton</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Étiquette</translation>
    </message>
</context>
<context>
    <name>DigitalClock</name>
    <message>
        <source>Digital Clock</source>
        <translation>Horloge numérique</translation>
    </message>
</context>
<context>
    <name>KCustomMsgBox</name>
    <message>
        <source>Dialog</source>
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Boîte de dialogue</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>cance</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <translation>%1 %2 %3</translation>
    </message>
    <message>
        <source>Remain</source>
        <translation>Reste</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>veldanor</source>
        <translation>veldanor</translation>
    </message>
</context>
<context>
    <name>TQImage</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>TQ_AppManager</name>
    <message>
        <source>Chinese</source>
        <translation>Chinois</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Coréen</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Portugais</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russe</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Hongrois</translation>
    </message>
    <message>
        <source>Janpanese</source>
        <translation>Japonais</translation>
    </message>
    <message>
        <source>Tradition Chinese</source>
        <translation>Chinois traditionnel</translation>
    </message>
    <message>
        <source>Status unknown</source>
        <translation>État inconnu</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion en cours</translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation>Initialisation</translation>
    </message>
    <message>
        <source>Connect Failed</source>
        <translation>Échec de la connexion</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Invalid ID</source>
        <translation>ID non valide</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Connect timeout</source>
        <translation>Délai de connexion dépassé</translation>
    </message>
    <message>
        <source>Username or password error</source>
        <translation>Nom d'utilisateur ou mot de passe incorrect</translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation>Application non valide</translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation>Nombre maximal d'utilisateurs atteint</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation>Appareil P2P</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>Appareil IP</translation>
    </message>
    <message>
        <source>Default P2P Device</source>
        <translation>Appareils P2P par défaut</translation>
    </message>
    <message>
        <source>Default IP Device</source>
        <translation>Appareils IP par défaut</translation>
    </message>
    <message>
        <source>Not installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>This program is running already.</source>
        <translation>Ce programme est déjà en cours d'exécution.</translation>
    </message>
</context>
<context>
    <name>TQ_LogWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>TQ_TimerWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>2016-5-18</source>
        <translation>2016-5-18</translation>
    </message>
</context>
<context>
    <name>ZELWaitDialog</name>
    <message>
        <source>Remain</source>
        <translation>Reste</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>secondes</translation>
    </message>
</context>
</TS>
