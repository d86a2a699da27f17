<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CDeviceTreeRow</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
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
        <translation>Appareils P2P</translation>
    </message>
    <message>
        <source>IP Device</source>
        <translation>Appareils IP</translation>
    </message>
    <message>
        <source>Default P2P Group</source>
        <translation>Groupe P2P par défaut</translation>
    </message>
    <message>
        <source>Default IP Group</source>
        <translation>Groupe IP par défaut</translation>
    </message>
    <message>
        <source>Please input valid group name!</source>
        <translation>Veuillez saisir un nom de groupe valide !</translation>
    </message>
    <message>
        <source>Editing group infomation failed!</source>
        <translation>Échec de la modification du groupe !</translation>
    </message>
    <message>
        <source>Successfully edit group infomation!</source>
        <translation>Groupe modifié !</translation>
    </message>
</context>
<context>
    <name>CPictureViewer</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>&amp;Show Big...</source>
        <translation>&amp;Afficher en grand...</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
</context>
<context>
    <name>CSDRecordItem</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Télécharger</translation>
    </message>
</context>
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
    <name>MainWidget</name>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Live video</source>
        <translation>Vidéo en direct</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Relecture</translation>
    </message>
    <message>
        <source>Local settings</source>
        <translation>Paramètres locaux</translation>
    </message>
    <message>
        <source>Plan record</source>
        <translation>Plan d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Plan record settings</source>
        <translation>Plans d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Verrouiller l&apos;écran</translation>
    </message>
    <message>
        <source>All connnected devices will be played automatically.</source>
        <translation>Tous les appareils connectés seront lus automatiquement.</translation>
    </message>
    <message>
        <source>Are you sure to quit app?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <source>Login is on but no password is set. Please set one in Local settings.</source>
        <translation>La connexion est activée mais aucun mot de passe n&apos;est défini. Définissez-en un dans les paramètres locaux.</translation>
    </message>
</context>
<context>
    <name>PlanRecordWgt</name>
    <message>
        <source>Saturday</source>
        <translation>Samedi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vendredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Jeudi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mercredi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Mardi</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Lundi</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Dimanche</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordListWgt</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Show Finder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
</context>
<context>
    <name>TQLocalRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>TQMDSnapWgt</name>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>choose file path</source>
        <translation>Choisir le fichier</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
</context>
<context>
    <name>TQSDCardRecordPlayer</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>File: %1
Begin: %2
End: %3</source>
        <translation>Fichier : %1
Début : %2
Fin : %3</translation>
    </message>
    <message>
        <source>Current is the first page!</source>
        <translation>Vous êtes à la première page !</translation>
    </message>
    <message>
        <source>Current is the last page!</source>
        <translation>Vous êtes à la dernière page !</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Current file is the first video!</source>
        <translation>Le fichier actuel est la première vidéo !</translation>
    </message>
    <message>
        <source>Current file is the last video!</source>
        <translation>Le fichier actuel est la dernière vidéo !</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>Photo enregistrée avec succès !</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>Échec de l&apos;enregistrement de la photo !</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Première page</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Dernière page</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Play next video</source>
        <translation>Lire la vidéo suivante</translation>
    </message>
    <message>
        <source>Play previous video</source>
        <translation>Lire la vidéo précédente</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>Prendre une photo</translation>
    </message>
</context>
<context>
    <name>TQ_AS_AlarmTimeWnd</name>
    <message>
        <source>Alarm Time Setting</source>
        <translation>Réglage des heures d&apos;alarme</translation>
    </message>
    <message>
        <source>Alarm time:</source>
        <translation>Heures d&apos;alarme :</translation>
    </message>
    <message>
        <source>All time</source>
        <translation>Toute la semaine</translation>
    </message>
    <message>
        <source>Clear time</source>
        <translation>Tout effacer</translation>
    </message>
</context>
<context>
    <name>TQ_AS_IODetectWnd</name>
    <message>
        <source>IO Dection Setting</source>
        <translation>Réglage de la détection E/S</translation>
    </message>
    <message>
        <source>I/O setting:</source>
        <translation>Réglage E/S :</translation>
    </message>
    <message>
        <source>IO Check</source>
        <translation>Contrôle E/S</translation>
    </message>
    <message>
        <source>Sensor type:</source>
        <translation>Type de capteur :</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>Toujours ouvert</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>Toujours fermé</translation>
    </message>
</context>
<context>
    <name>TQ_AS_LinkageAlarmWnd</name>
    <message>
        <source>Linkage Alarm Setting</source>
        <translation>Réglage des alarmes liées</translation>
    </message>
    <message>
        <source>Send picture to E-mail when receive alarm.</source>
        <translation>Envoyer une image par e-mail lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>E-mail setting</source>
        <translation>Réglages e-mail</translation>
    </message>
    <message>
        <source>Send picture to FTP server when receive alarm.</source>
        <translation>Envoyer une image au serveur FTP lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>FTP setting</source>
        <translation>Réglages FTP</translation>
    </message>
    <message>
        <source>Send video to FTP server when receive alarm.</source>
        <translation>Envoyer une vidéo au serveur FTP lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Send picture to memory when receive alarm.</source>
        <translation>Enregistrer une image sur la carte mémoire lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Send video to memory when receive alarm.</source>
        <translation>Enregistrer une vidéo sur la carte mémoire lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Linkage I/O output when receive alarm.</source>
        <translation>Activer la sortie E/S lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Output time:</source>
        <translation>Durée de sortie :</translation>
    </message>
    <message>
        <source>second</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Linkage preset bit when receive alarm.</source>
        <translation>Aller à une position prédéfinie lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Preset bit:</source>
        <translation>Position prédéfinie :</translation>
    </message>
    <message>
        <source>Linkage speaker when receive alarm.</source>
        <translation>Déclencher le haut-parleur lors d&apos;une alarme.</translation>
    </message>
    <message>
        <source>Time length:</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <source>Trigger linkage alarm method</source>
        <translation>Mode de déclenchement des alarmes liées</translation>
    </message>
    <message>
        <source>Alone Trigger</source>
        <translation>Déclenchement seul</translation>
    </message>
    <message>
        <source>Combination Trigger</source>
        <translation>Déclenchement combiné</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
</context>
<context>
    <name>TQ_AS_MontionDetectWnd</name>
    <message>
        <source>Motion Dectect Setting</source>
        <translation>Réglage de la détection de mouvement</translation>
    </message>
    <message>
        <source>Window1</source>
        <translation>Zone 1</translation>
    </message>
    <message>
        <source>Sensitivity:</source>
        <translation>Sensibilité :</translation>
    </message>
    <message>
        <source>Window2</source>
        <translation>Zone 2</translation>
    </message>
    <message>
        <source>Window3</source>
        <translation>Zone 3</translation>
    </message>
    <message>
        <source>Window4</source>
        <translation>Zone 4</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
</context>
<context>
    <name>TQ_AS_TemperDectectWnd</name>
    <message>
        <source>Temperature Dectect Setting</source>
        <translation>Réglage de la détection de température</translation>
    </message>
    <message>
        <source>Temperature alarm check:</source>
        <translation>Détection d&apos;alarme de température :</translation>
    </message>
    <message>
        <source>Always open</source>
        <translation>Toujours ouvert</translation>
    </message>
    <message>
        <source>Always close</source>
        <translation>Toujours fermé</translation>
    </message>
    <message>
        <source>Lower than:</source>
        <translation>Inférieur à :</translation>
    </message>
    <message>
        <source>Higher than:</source>
        <translation>Supérieur à :</translation>
    </message>
    <message>
        <source>Humidity Alarm Check:</source>
        <translation>Détection d&apos;alarme d&apos;humidité :</translation>
    </message>
    <message>
        <source>Always Open</source>
        <translation>Toujours ouvert</translation>
    </message>
    <message>
        <source>Always Close</source>
        <translation>Toujours fermé</translation>
    </message>
    <message>
        <source> Lower than:</source>
        <translation> Inférieur à :</translation>
    </message>
    <message>
        <source>The temperature and humidity limits must be whole numbers from -32768 to 32767.</source>
        <translation>Les limites de température et d&apos;humidité doivent être des nombres entiers de -32768 à 32767.</translation>
    </message>
</context>
<context>
    <name>TQ_AS_VoiceDectectWnd</name>
    <message>
        <source>Voice Dectect Setting</source>
        <translation>Réglage de la détection sonore</translation>
    </message>
    <message>
        <source>Voice detect:</source>
        <translation>Détection sonore :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Voice detect sensitivity:</source>
        <translation>Sensibilité de la détection sonore :</translation>
    </message>
</context>
<context>
    <name>TQ_AddDeviceDlg</name>
    <message>
        <source>Add Devices</source>
        <translation>Ajouter des appareils</translation>
    </message>
    <message>
        <source>Camera name:</source>
        <translation>Nom de la caméra :</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID :</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port :</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Camera type:</source>
        <translation>Type de caméra :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Camera group:</source>
        <translation>Groupe de caméras :</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Mémoriser le mot de passe</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>LAN Search</source>
        <translation>Recherche sur le réseau local</translation>
    </message>
    <message>
        <source>DID(P2P)</source>
        <translation>DID (P2P)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>Version du micrologiciel système :</translation>
    </message>
    <message>
        <source>App firmware version:</source>
        <translation>Version du micrologiciel d&apos;application :</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>Adresse IP :</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>Port HTTP :</translation>
    </message>
    <message>
        <source>Mac address:</source>
        <translation>Adresse MAC :</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Passerelle :</translation>
    </message>
    <message>
        <source>DNS1:</source>
        <translation>DNS1 :</translation>
    </message>
    <message>
        <source>DNS2:</source>
        <translation>DNS2 :</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>Masque de sous-réseau :</translation>
    </message>
    <message>
        <source>DID Create QR</source>
        <translation>Créer le code QR du DID</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>Modifier l’IP</translation>
    </message>
    <message>
        <source>Auto get IP address</source>
        <translation>Obtenir une adresse IP automatiquement</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP :</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>Port HTTP :</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>Sans P2P</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>IP address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Http port</source>
        <translation>Port HTTP</translation>
    </message>
    <message>
        <source>Mac address</source>
        <translation>Adresse MAC</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Série</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>Nom de l&apos;appareil</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>Adresse IP</translation>
    </message>
    <message>
        <source>Http Port</source>
        <translation>Port HTTP</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>Adresse MAC</translation>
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
        <translation>Le nom d&apos;utilisateur ne peut pas être vide !</translation>
    </message>
    <message>
        <source>input did invalid!</source>
        <translation>Le DID saisi est invalide !</translation>
    </message>
    <message>
        <source>IP input invalid!</source>
        <translation>L&apos;adresse IP saisie est invalide !</translation>
    </message>
    <message>
        <source>input camera name invalid!</source>
        <translation>Le nom de caméra saisi est invalide !</translation>
    </message>
    <message>
        <source>The address is longer than 31 bytes!</source>
        <translation>L&apos;adresse dépasse 31 octets !</translation>
    </message>
    <message>
        <source>The port must be between 1 and 65535!</source>
        <translation>Le port doit être compris entre 1 et 65535 !</translation>
    </message>
    <message>
        <source>The user name is longer than 31 bytes!</source>
        <translation>Le nom d&apos;utilisateur dépasse 31 octets !</translation>
    </message>
    <message>
        <source>The password is longer than 31 bytes!</source>
        <translation>Le mot de passe dépasse 31 octets !</translation>
    </message>
    <message>
        <source>Save failed for the device already exists!</source>
        <translation>Échec de l&apos;enregistrement : l&apos;appareil existe déjà !</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Échec de l&apos;enregistrement !</translation>
    </message>
    <message>
        <source>Save Success, Do you want close the dialog?</source>
        <translation>Enregistrement réussi. Voulez-vous fermer la boîte de dialogue ?</translation>
    </message>
    <message>
        <source>Do you sure to setting the device information?</source>
        <translation>Voulez-vous vraiment modifier les informations de l&apos;appareil ?</translation>
    </message>
    <message>
        <source>Subnet mask input invalid!</source>
        <translation>Le masque de sous-réseau saisi est invalide !</translation>
    </message>
    <message>
        <source>Gateway input invalid!</source>
        <translation>La passerelle saisie est invalide !</translation>
    </message>
    <message>
        <source>DNS input invalid!</source>
        <translation>Le DNS saisi est invalide !</translation>
    </message>
    <message>
        <source>The user name and the password may have at most 63 bytes!</source>
        <translation>Le nom d&apos;utilisateur et le mot de passe ne peuvent pas dépasser 63 octets !</translation>
    </message>
    <message>
        <source>Set up the device information failed!</source>
        <translation>Échec de la configuration des informations de l&apos;appareil !</translation>
    </message>
    <message>
        <source>Succeed!</source>
        <translation>Réussi !</translation>
    </message>
    <message>
        <source>No initialized!</source>
        <translation>Non initialisé !</translation>
    </message>
    <message>
        <source>param invalid!</source>
        <translation>Paramètre invalide !</translation>
    </message>
    <message>
        <source>Username or password wrong!</source>
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect !</translation>
    </message>
    <message>
        <source>Need authentication!</source>
        <translation>Authentification requise !</translation>
    </message>
    <message>
        <source>No net adapter!</source>
        <translation>Aucune carte réseau !</translation>
    </message>
    <message>
        <source>Get adapter failed!</source>
        <translation>Échec de la lecture des cartes réseau !</translation>
    </message>
    <message>
        <source>Create sockect failed!</source>
        <translation>Échec de la création du socket !</translation>
    </message>
    <message>
        <source>Successfully set up the device information!</source>
        <translation>Informations de l&apos;appareil configurées avec succès !</translation>
    </message>
    <message>
        <source>The device did not answer.</source>
        <translation>L&apos;appareil n&apos;a pas répondu.</translation>
    </message>
    <message>
        <source>Set up information successfully!</source>
        <translation>Informations configurées avec succès !</translation>
    </message>
    <message>
        <source>Device is restarting...,Please try again later.</source>
        <translation>L&apos;appareil redémarre... Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>More devices answered than are shown</source>
        <translation>Plus d’appareils ont répondu que ceux affichés</translation>
    </message>
</context>
<context>
    <name>TQ_AddUserInfoDlg</name>
    <message>
        <source>User name:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Rôle :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Opérateur</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Invité</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Ajouter un utilisateur</translation>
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
        <translation>Nom d&apos;utilisateur ou mot de passe incorrect</translation>
    </message>
    <message>
        <source>Invalid App</source>
        <translation>Application non valide</translation>
    </message>
    <message>
        <source>Exceed max user</source>
        <translation>Nombre maximal d&apos;utilisateurs atteint</translation>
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
        <translation>Ce programme est déjà en cours d&apos;exécution.</translation>
    </message>
    <message>
        <source>The program has to stop: %1</source>
        <translation>Le programme doit s&apos;arrêter : %1</translation>
    </message>
    <message>
        <source>The database %1 cannot be used. It was left untouched. Devices and settings changed now will not be saved.</source>
        <translation>La base de données %1 est inutilisable. Elle a été laissée intacte. Les appareils et réglages modifiés maintenant ne seront pas enregistrés.</translation>
    </message>
    <message>
        <source>The database %1 cannot be created. Devices and settings changed now will not be saved.</source>
        <translation>La base de données %1 ne peut pas être créée. Les appareils et réglages modifiés maintenant ne seront pas enregistrés.</translation>
    </message>
    <message>
        <source>The lock that keeps a second copy of this program out cannot be taken (%1). This copy runs, but a second one started now would not be kept out.</source>
        <translation>Le verrou qui empêche une deuxième copie de ce programme ne peut pas être pris (%1). Cette copie fonctionne, mais une deuxième lancée maintenant ne serait pas empêchée.</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_AudioSetWnd</name>
    <message>
        <source>Video Codec</source>
        <translation>Codec vidéo</translation>
    </message>
    <message>
        <source>Picture  rate:</source>
        <translation>Cadence d&apos;image :</translation>
    </message>
    <message>
        <source>First Stream Settings</source>
        <translation>Paramètres du premier flux</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Résolution :</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Fréquence d&apos;images :</translation>
    </message>
    <message>
        <source>Bit Rate:</source>
        <translation>Débit binaire :</translation>
    </message>
    <message>
        <source>Rate Control:</source>
        <translation>Contrôle du débit :</translation>
    </message>
    <message>
        <source>Sound Open:</source>
        <translation>Son activé :</translation>
    </message>
    <message>
        <source>Second Stream Settings</source>
        <translation>Paramètres du deuxième flux</translation>
    </message>
    <message>
        <source>Third Stream Settings</source>
        <translation>Paramètres du troisième flux</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Audio Set</source>
        <translation>Réglage audio</translation>
    </message>
    <message>
        <source>Audio Settings</source>
        <translation>Paramètres audio</translation>
    </message>
    <message>
        <source>Audio codec:</source>
        <translation>Codec audio :</translation>
    </message>
    <message>
        <source>Microphone volume:</source>
        <translation>Volume du microphone :</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>Volume du haut-parleur :</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>Overlay device name:</source>
        <translation>Afficher le nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>Overlay device time:</source>
        <translation>Afficher l&apos;heure de l&apos;appareil :</translation>
    </message>
    <message>
        <source>Overlay temperature:</source>
        <translation>Afficher la température :</translation>
    </message>
    <message>
        <source>Night Vision</source>
        <translation>Vision nocturne</translation>
    </message>
    <message>
        <source>Switch Model:</source>
        <translation>Mode de bascule :</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Switch the brightness:</source>
        <translation>Luminosité de bascule :</translation>
    </message>
    <message>
        <source>Manually</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>Manually:</source>
        <translation>Manuel :</translation>
    </message>
    <message>
        <source>Night model</source>
        <translation>Mode nuit</translation>
    </message>
    <message>
        <source>Day model</source>
        <translation>Mode jour</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Programmé</translation>
    </message>
    <message>
        <source>Night time:</source>
        <translation>Heures de nuit :</translation>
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
        <translation>Paramètres DNS dynamique</translation>
    </message>
    <message>
        <source>Manufacturer dynamic DNS</source>
        <translation>DNS dynamique du fabricant</translation>
    </message>
    <message>
        <source>DDNS sevice:</source>
        <translation>Service DDNS :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>DDNS :</source>
        <translation>DDNS :</translation>
    </message>
    <message>
        <source>Third party dynamic DNS</source>
        <translation>DNS dynamique tiers</translation>
    </message>
    <message>
        <source>Dynamic DNS sevice</source>
        <translation>Service DNS dynamique</translation>
    </message>
    <message>
        <source>Dynamic DNS server:</source>
        <translation>Serveur DNS dynamique :</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS :</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_DeviceInfoWnd</name>
    <message>
        <source>Device Status</source>
        <translation>État de l&apos;appareil</translation>
    </message>
    <message>
        <source>Current Visitor number:</source>
        <translation>Nombre de visiteurs actuel :</translation>
    </message>
    <message>
        <source>Network Status:</source>
        <translation>État du réseau :</translation>
    </message>
    <message>
        <source>SD/TF Record Status:</source>
        <translation>État d&apos;enregistrement SD/TF :</translation>
    </message>
    <message>
        <source>SD/TF Status:</source>
        <translation>État SD/TF :</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>Adresse MAC :</translation>
    </message>
    <message>
        <source>DID:</source>
        <translation>DID :</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informations sur l&apos;appareil</translation>
    </message>
    <message>
        <source>System Firm Version:</source>
        <translation>Version du micrologiciel :</translation>
    </message>
    <message>
        <source>P2P Version:</source>
        <translation>Version P2P :</translation>
    </message>
    <message>
        <source>P2P Build Time:</source>
        <translation>Date de compilation P2P :</translation>
    </message>
    <message>
        <source>Current visitor number:</source>
        <translation>Nombre de visiteurs actuel :</translation>
    </message>
    <message>
        <source>Network status:</source>
        <translation>État du réseau :</translation>
    </message>
    <message>
        <source>Memory card recording status:</source>
        <translation>État d&apos;enregistrement de la carte mémoire :</translation>
    </message>
    <message>
        <source>Memory card status:</source>
        <translation>État de la carte mémoire :</translation>
    </message>
    <message>
        <source>MAC address:</source>
        <translation>Adresse MAC :</translation>
    </message>
    <message>
        <source>WiFi MAC address:</source>
        <translation>Adresse MAC WiFi :</translation>
    </message>
    <message>
        <source>DDNS:</source>
        <translation>DDNS :</translation>
    </message>
    <message>
        <source>System firmware version:</source>
        <translation>Version du micrologiciel :</translation>
    </message>
    <message>
        <source>P2P version:</source>
        <translation>Version P2P :</translation>
    </message>
    <message>
        <source>P2P bulid time:</source>
        <translation>Date de compilation P2P :</translation>
    </message>
    <message>
        <source>free capacity</source>
        <translation>capacité libre</translation>
    </message>
    <message>
        <source>Total capacity</source>
        <translation>Capacité totale</translation>
    </message>
    <message>
        <source>Scheduled video available</source>
        <translation>Enregistrement planifié disponible</translation>
    </message>
    <message>
        <source>Scheduled video is not available</source>
        <translation>Enregistrement planifié indisponible</translation>
    </message>
    <message>
        <source>Video coverage is not available</source>
        <translation>Écrasement des vidéos indisponible</translation>
    </message>
    <message>
        <source>Video coverage available</source>
        <translation>Écrasement des vidéos disponible</translation>
    </message>
    <message>
        <source>Video channel</source>
        <translation>Canal vidéo</translation>
    </message>
    <message>
        <source>Video Channel</source>
        <translation>Canal vidéo</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_NetworkSetWnd</name>
    <message>
        <source>Network Settings</source>
        <translation>Paramètres réseau</translation>
    </message>
    <message>
        <source>Auto get</source>
        <translation>Obtenir automatiquement</translation>
    </message>
    <message>
        <source>IP address:</source>
        <translation>Adresse IP :</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>Masque de sous-réseau :</translation>
    </message>
    <message>
        <source>Default gateway:</source>
        <translation>Passerelle par défaut :</translation>
    </message>
    <message>
        <source>DDNS1:</source>
        <translation>DDNS1 :</translation>
    </message>
    <message>
        <source>DDNS2:</source>
        <translation>DDNS2 :</translation>
    </message>
    <message>
        <source>HTTP port:</source>
        <translation>Port HTTP :</translation>
    </message>
    <message>
        <source>Port mapping:</source>
        <translation>Redirection de port :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>RTSP check:</source>
        <translation>Vérification RTSP :</translation>
    </message>
    <message>
        <source>RTSP port:</source>
        <translation>Port RTSP :</translation>
    </message>
    <message>
        <source>Omvif</source>
        <translation>Omvif</translation>
    </message>
    <message>
        <source>Omvif setting:</source>
        <translation>Réglage Omvif :</translation>
    </message>
    <message>
        <source>Omvif check:</source>
        <translation>Vérification Omvif :</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_OtherSetWnd</name>
    <message>
        <source>OSD Setting</source>
        <translation>Réglage OSD</translation>
    </message>
    <message>
        <source>OSD Settting</source>
        <translation>Réglage OSD</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>Overlay name</source>
        <translation>Afficher le nom</translation>
    </message>
    <message>
        <source>Overlay time</source>
        <translation>Afficher l&apos;heure</translation>
    </message>
    <message>
        <source>Display temperature and humidity</source>
        <translation>Afficher température et humidité</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Audio Setting</source>
        <translation>Réglage audio</translation>
    </message>
    <message>
        <source>Mic volume:</source>
        <translation>Volume du micro :</translation>
    </message>
    <message>
        <source>Speaker volume:</source>
        <translation>Volume du haut-parleur :</translation>
    </message>
    <message>
        <source>AC Frequency</source>
        <translation>Fréquence secteur</translation>
    </message>
    <message>
        <source>AC frequency:</source>
        <translation>Fréquence secteur :</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>Reboot camera</source>
        <translation>Redémarrer la caméra</translation>
    </message>
    <message>
        <source>Restore to default</source>
        <translation>Restaurer les réglages d&apos;usine</translation>
    </message>
    <message>
        <source>Are you sure to reboot camera?</source>
        <translation>Voulez-vous vraiment redémarrer la caméra ?</translation>
    </message>
    <message>
        <source>Are you sure to reset camera to default param?</source>
        <translation>Voulez-vous vraiment restaurer les réglages d&apos;usine de la caméra ?</translation>
    </message>
    <message>
        <source>Set up successfully!</source>
        <translation>Réglage réussi !</translation>
    </message>
    <message>
        <source>Setting camera information failed!</source>
        <translation>Échec du réglage de la caméra !</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_SDCardSetWnd</name>
    <message>
        <source>SD/TF card management</source>
        <translation>Gestion de la carte SD/TF</translation>
    </message>
    <message>
        <source>SD/TF card status:</source>
        <translation>État de la carte SD/TF :</translation>
    </message>
    <message>
        <source>Total capacity:</source>
        <translation>Capacité totale :</translation>
    </message>
    <message>
        <source>Surplus capacity:</source>
        <translation>Capacité restante :</translation>
    </message>
    <message>
        <source>Find SD/TF record</source>
        <translation>Chercher les vidéos SD/TF</translation>
    </message>
    <message>
        <source>Find SD/TF picture</source>
        <translation>Chercher les images SD/TF</translation>
    </message>
    <message>
        <source>If you insert a 64GB above capacity card, please use the formatting features, the SD/ TF card format, and then view the SD/ TF Card status.</source>
        <translation>Si vous insérez une carte de plus de 64 Go, formatez d&apos;abord la carte SD/TF, puis consultez l&apos;état de la carte SD/TF.</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Format SD/TF card</source>
        <translation>Formater la carte SD/TF</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>Enregistrement sur carte SD/TF</translation>
    </message>
    <message>
        <source>SD/TF Plan Record</source>
        <translation>Enregistrement planifié SD/TF</translation>
    </message>
    <message>
        <source>Plan record:</source>
        <translation>Enregistrement planifié :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>Record file time:</source>
        <translation>Durée d&apos;un fichier :</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes</source>
        <translation>La durée d&apos;enregistrement peut aller de 2 à 15 minutes</translation>
    </message>
    <message>
        <source>Video stream:</source>
        <translation>Flux vidéo :</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insérée</translation>
    </message>
    <message>
        <source>No Insert</source>
        <translation>Non insérée</translation>
    </message>
    <message>
        <source>The record length can be set from 2 to 15 minutes!</source>
        <translation>La durée d&apos;enregistrement peut aller de 2 à 15 minutes !</translation>
    </message>
    <message>
        <source>Do you sure to format memory card?</source>
        <translation>Voulez-vous vraiment formater la carte mémoire ?</translation>
    </message>
    <message>
        <source>Set memory card information succced!</source>
        <translation>Réglage de la carte mémoire réussi !</translation>
    </message>
    <message>
        <source>Set memory card information failed!</source>
        <translation>Échec du réglage de la carte mémoire !</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_TimeSetWnd</name>
    <message>
        <source>Time Setting</source>
        <translation>Réglage de l&apos;heure</translation>
    </message>
    <message>
        <source>Current time:</source>
        <translation>Heure actuelle :</translation>
    </message>
    <message>
        <source>TimeZone setting:</source>
        <translation>Fuseau horaire :</translation>
    </message>
    <message>
        <source>Automatic synchronize with PC:</source>
        <translation>Synchroniser avec le PC :</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Open NTP Server</source>
        <translation>Activer le serveur NTP</translation>
    </message>
    <message>
        <source>NTP server:</source>
        <translation>Serveur NTP :</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Set datetime information succeed!</source>
        <translation>Date et heure réglées !</translation>
    </message>
    <message>
        <source>Set datetime information failed!</source>
        <translation>Échec du réglage de la date et de l&apos;heure !</translation>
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
        <translation>Paramètres utilisateur</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Rôle :</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Admin</source>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Opérateur</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>Invité</translation>
    </message>
    <message>
        <source>Current Login User</source>
        <translation>Utilisateur connecté</translation>
    </message>
    <message>
        <source>User Type</source>
        <translation>Type d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>login user</source>
        <translation>utilisateur connecté</translation>
    </message>
    <message>
        <source>user name cannot be empty!</source>
        <translation>Le nom d&apos;utilisateur ne peut pas être vide !</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Le nom d&apos;utilisateur dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Le mot de passe dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Le nom d&apos;utilisateur ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Le mot de passe ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>More than the maximum number of users.</source>
        <translation>Nombre maximal d&apos;utilisateurs atteint.</translation>
    </message>
    <message>
        <source>Are you sure to delete the user?</source>
        <translation>Voulez-vous vraiment supprimer cet utilisateur ?</translation>
    </message>
    <message>
        <source>Current user can&apos;t be deleted!</source>
        <translation>L&apos;utilisateur actuel ne peut pas être supprimé !</translation>
    </message>
    <message>
        <source>Add user information succeed!</source>
        <translation>Utilisateur ajouté avec succès !</translation>
    </message>
    <message>
        <source>Add user information failed!</source>
        <translation>Échec de l&apos;ajout de l&apos;utilisateur !</translation>
    </message>
    <message>
        <source>Delete user information succeed!</source>
        <translation>Utilisateur supprimé avec succès !</translation>
    </message>
    <message>
        <source>Delete user information failed!</source>
        <translation>Échec de la suppression de l&apos;utilisateur !</translation>
    </message>
    <message>
        <source>Set user information failed!</source>
        <translation>Échec du réglage de l&apos;utilisateur !</translation>
    </message>
    <message>
        <source>Edit user information succeed!</source>
        <translation>Utilisateur modifié avec succès !</translation>
    </message>
    <message>
        <source>Edit user information failed!</source>
        <translation>Échec de la modification de l&apos;utilisateur !</translation>
    </message>
    <message>
        <source>Set user information succeed!</source>
        <translation>Réglage de l&apos;utilisateur réussi !</translation>
    </message>
    <message>
        <source>Device is rebooting, please wait a moment!</source>
        <translation>L&apos;appareil redémarre, veuillez patienter !</translation>
    </message>
</context>
<context>
    <name>TQ_DAS_WiFiSetWnd</name>
    <message>
        <source>WiFi Setting</source>
        <translation>Paramètres WiFi</translation>
    </message>
    <message>
        <source>WiFi search list:</source>
        <translation>Réseaux WiFi trouvés :</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Open WiFi:</source>
        <translation>Activer le WiFi :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>SSID:</source>
        <translation>SSID :</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Authentification :</translation>
    </message>
    <message>
        <source>Encrypt:</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>WiFi password:</source>
        <translation>Mot de passe WiFi :</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>Type de chiffrement</translation>
    </message>
    <message>
        <source>Signal Strength</source>
        <translation>Puissance du signal</translation>
    </message>
    <message>
        <source>SSID can not be empty!</source>
        <translation>Le SSID ne peut pas être vide !</translation>
    </message>
    <message>
        <source>The WiFi SSID exceeds the maximum number of characters!</source>
        <translation>Le SSID WiFi dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Le mot de passe dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The WiFi SSID cannot contain charracter:</source>
        <translation>Le SSID WiFi ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Le mot de passe ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>Test WiFi success!</source>
        <translation>Test WiFi réussi !</translation>
    </message>
    <message>
        <source>Test WiFi failed!</source>
        <translation>Échec du test WiFi !</translation>
    </message>
    <message>
        <source>Set WiFi information to success!</source>
        <translation>Réglage WiFi réussi !</translation>
    </message>
    <message>
        <source>Set WiFi information failed!</source>
        <translation>Échec du réglage WiFi !</translation>
    </message>
    <message>
        <source>Device rebooting,please wait a moment!</source>
        <translation>Redémarrage de l&apos;appareil, veuillez patienter !</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>Type de chiffrement</translation>
    </message>
    <message>
        <source>Signal strength</source>
        <translation>Puissance du signal</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAdvanceSetDlg</name>
    <message>
        <source>Device Info</source>
        <translation>Infos appareil</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>User Set</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>WiFi Set</source>
        <translation>WiFi</translation>
    </message>
    <message>
        <source>SD/TF Set</source>
        <translation>SD/TF</translation>
    </message>
    <message>
        <source>Other Set</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Paramètres avancés</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceAlarmSetDlg</name>
    <message>
        <source>Motion Detect</source>
        <translation>Détection de mouvement</translation>
    </message>
    <message>
        <source>I/O Detect</source>
        <translation>Détection E/S</translation>
    </message>
    <message>
        <source>Temperature Detect</source>
        <translation>Détection de température</translation>
    </message>
    <message>
        <source>Voice Detect</source>
        <translation>Détection sonore</translation>
    </message>
    <message>
        <source>Linkage Alarm</source>
        <translation>Alarme liée</translation>
    </message>
    <message>
        <source>Alarm Time</source>
        <translation>Horaire d&apos;alarme</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Alarm Settings</source>
        <translation>Paramètres d&apos;alarme</translation>
    </message>
    <message>
        <source>The alarm setting is successful!</source>
        <translation>Le réglage de l&apos;alarme a réussi !</translation>
    </message>
    <message>
        <source>Alarm setting failed!</source>
        <translation>Échec du réglage de l&apos;alarme !</translation>
    </message>
</context>
<context>
    <name>TQ_DeviceEditDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>Nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>DDNS/IP:</source>
        <translation>DDNS/IP :</translation>
    </message>
    <message>
        <source>Http port:</source>
        <translation>Port HTTP :</translation>
    </message>
    <message>
        <source>Device type:</source>
        <translation>Type d&apos;appareil :</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Groupe :</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>Modifier l&apos;appareil</translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>No P2P</source>
        <translation>Sans P2P</translation>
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
        <translation>Nom d&apos;utilisateur non valide !</translation>
    </message>
    <message>
        <source>Device name is invalid!</source>
        <translation>Nom d&apos;appareil non valide !</translation>
    </message>
    <message>
        <source>DID is invalid!</source>
        <translation>DID non valide !</translation>
    </message>
    <message>
        <source>IP is invalid!</source>
        <translation>IP non valide !</translation>
    </message>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Le nom d&apos;utilisateur dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Le mot de passe dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Le nom d&apos;utilisateur ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Le mot de passe ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>The username is too long for the device!</source>
        <translation>Le nom d&apos;utilisateur est trop long pour l&apos;appareil !</translation>
    </message>
    <message>
        <source>The password is too long for the device!</source>
        <translation>Le mot de passe est trop long pour l&apos;appareil !</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Échec de l&apos;enregistrement !</translation>
    </message>
    <message>
        <source>Save device succeed!</source>
        <translation>Appareil enregistré !</translation>
    </message>
    <message>
        <source>Do you sure to delete the device?</source>
        <translation>Voulez-vous vraiment supprimer l&apos;appareil ?</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>Échec de la suppression !</translation>
    </message>
</context>
<context>
    <name>TQ_EmailSetDlg</name>
    <message>
        <source>Sender Information</source>
        <translation>Informations de l&apos;expéditeur</translation>
    </message>
    <message>
        <source>Security type:</source>
        <translation>Type de sécurité :</translation>
    </message>
    <message>
        <source>Server port:</source>
        <translation>Port du serveur :</translation>
    </message>
    <message>
        <source>Sender E-mail:</source>
        <translation>E-mail de l&apos;expéditeur :</translation>
    </message>
    <message>
        <source>Open E-mail author:</source>
        <translation>Activer l&apos;authentification :</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Activée</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Désactivée</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Compte :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>Serveur :</translation>
    </message>
    <message>
        <source>Receiver Information</source>
        <translation>Informations des destinataires</translation>
    </message>
    <message>
        <source>E-mail topic:</source>
        <translation>Objet de l&apos;e-mail :</translation>
    </message>
    <message>
        <source>E-mail content:</source>
        <translation>Contenu de l&apos;e-mail :</translation>
    </message>
    <message>
        <source>Receiver1:</source>
        <translation>Destinataire 1 :</translation>
    </message>
    <message>
        <source>Receiver2:</source>
        <translation>Destinataire 2 :</translation>
    </message>
    <message>
        <source>Test E-mail</source>
        <translation>Tester l&apos;e-mail</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Email Setting</source>
        <translation>Réglages e-mail</translation>
    </message>
    <message>
        <source>Please input valid E-mail Server port!</source>
        <translation>Veuillez saisir un port de serveur e-mail valide !</translation>
    </message>
    <message>
        <source>Testing!</source>
        <translation>Test en cours !</translation>
    </message>
    <message>
        <source>Testing... Please wait a moment.</source>
        <translation>Test en cours... Veuillez patienter.</translation>
    </message>
    <message>
        <source>Test E-mail succeed!</source>
        <translation>Test de l&apos;e-mail réussi !</translation>
    </message>
    <message>
        <source>Test E-mail failed for error!</source>
        <translation>Échec du test de l&apos;e-mail : erreur !</translation>
    </message>
    <message>
        <source>Test E-mail failed for connect error!</source>
        <translation>Échec du test de l&apos;e-mail : erreur de connexion !</translation>
    </message>
    <message>
        <source>Test E-mail failed for authroize error!</source>
        <translation>Échec du test de l&apos;e-mail : erreur d&apos;authentification !</translation>
    </message>
    <message>
        <source>Test E-mail failed for testing!</source>
        <translation>Échec du test de l&apos;e-mail : test toujours en cours !</translation>
    </message>
    <message>
        <source>Test E-mail failed!</source>
        <translation>Échec du test de l&apos;e-mail !</translation>
    </message>
    <message>
        <source>Set E-mail information failed!</source>
        <translation>Échec du réglage de l&apos;e-mail !</translation>
    </message>
    <message>
        <source>Set E-mail information succeed!</source>
        <translation>Réglages e-mail enregistrés !</translation>
    </message>
</context>
<context>
    <name>TQ_FTPSetDlg</name>
    <message>
        <source>FTP Sever Setting</source>
        <translation>Réglages du serveur FTP</translation>
    </message>
    <message>
        <source>FTP server address:</source>
        <translation>Adresse du serveur FTP :</translation>
    </message>
    <message>
        <source>FTP server port:</source>
        <translation>Port du serveur FTP :</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Chemin :</translation>
    </message>
    <message>
        <source>Test FTP</source>
        <translation>Tester le FTP</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>FTP Setting</source>
        <translation>Réglages FTP</translation>
    </message>
    <message>
        <source>Please input valid FTP port!</source>
        <translation>Veuillez saisir un port FTP valide !</translation>
    </message>
    <message>
        <source>FTP information is set successfully!</source>
        <translation>Réglages FTP enregistrés !</translation>
    </message>
    <message>
        <source>FTP information setting failed!</source>
        <translation>Échec du réglage FTP !</translation>
    </message>
</context>
<context>
    <name>TQ_FileTable</name>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Please choose one item?</source>
        <translation>Veuillez choisir un élément.</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected items?</source>
        <translation>Voulez-vous vraiment supprimer les éléments sélectionnés ?</translation>
    </message>
</context>
<context>
    <name>TQ_LocalPlanRecordDlg</name>
    <message>
        <source>Record Setting</source>
        <translation>Réglage d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Utiliser</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Record name:</source>
        <translation>Nom de l&apos;enregistrement :</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>Plages horaires</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>status</source>
        <translation>état</translation>
    </message>
    <message>
        <source>Record name</source>
        <translation>Nom de l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Create time</source>
        <translation>Date de création</translation>
    </message>
    <message>
        <source>File name invalid!</source>
        <translation>Nom de fichier non valide !</translation>
    </message>
    <message>
        <source>Please choose one item!</source>
        <translation>Veuillez choisir un élément !</translation>
    </message>
    <message>
        <source>Failed to save for the same record exists!</source>
        <translation>Échec de l&apos;enregistrement : un élément du même nom existe !</translation>
    </message>
    <message>
        <source>Save failed!</source>
        <translation>Échec de l&apos;enregistrement !</translation>
    </message>
    <message>
        <source>Saved Successfully!</source>
        <translation>Enregistré avec succès !</translation>
    </message>
    <message>
        <source>Save Failed!!</source>
        <translation>Échec de l&apos;enregistrement !!</translation>
    </message>
    <message>
        <source>Save Succeed!!</source>
        <translation>Enregistré avec succès !!</translation>
    </message>
    <message>
        <source>Please choose one item!!</source>
        <translation>Veuillez choisir un élément !!</translation>
    </message>
    <message>
        <source>Are you sure to delete the information?</source>
        <translation>Voulez-vous vraiment supprimer ces informations ?</translation>
    </message>
    <message>
        <source>Failed to delete!</source>
        <translation>Échec de la suppression !</translation>
    </message>
    <message>
        <source>Successfully deleted!</source>
        <translation>Supprimé avec succès !</translation>
    </message>
</context>
<context>
    <name>TQ_LocalSetWnd</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Base Setting</source>
        <translation>Paramètres de base</translation>
    </message>
    <message>
        <source>Record Setting</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Language Settiing</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Language Setting</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Other Setting</source>
        <translation>Autres paramètres</translation>
    </message>
    <message>
        <source>About Soft</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Auto running when system start</source>
        <translation>Lancer au démarrage du système</translation>
    </message>
    <message>
        <source>Time length for auto connect:</source>
        <translation>Délai de reconnexion :</translation>
    </message>
    <message>
        <source>second</source>
        <translation>seconde</translation>
    </message>
    <message>
        <source>Auto play all camera when app start</source>
        <translation>Lire toutes les caméras au démarrage</translation>
    </message>
    <message>
        <source>Need login when app start</source>
        <translation>Connexion requise au démarrage</translation>
    </message>
    <message>
        <source>Lock screen and login password:</source>
        <translation>Mot de passe de verrouillage et de connexion :</translation>
    </message>
    <message>
        <source>Please input password</source>
        <translation>Saisissez le mot de passe</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Record path:</source>
        <translation>Dossier d&apos;enregistrement :</translation>
    </message>
    <message>
        <source>Record time length:</source>
        <translation>Durée d&apos;un fichier :</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Rewrite record when disk less than</source>
        <translation>Écraser les enregistrements si le disque a moins de</translation>
    </message>
    <message>
        <source>Stop record when disk less than</source>
        <translation>Arrêter l&apos;enregistrement si le disque a moins de</translation>
    </message>
    <message>
        <source>GB </source>
        <translation>Go </translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Video display mode:</source>
        <translation>Mode d&apos;affichage vidéo :</translation>
    </message>
    <message>
        <source>P2P SDK Version:</source>
        <translation>Version du SDK P2P :</translation>
    </message>
    <message>
        <source>No P2P SDK Version:</source>
        <translation>Version du SDK non P2P :</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Anglais</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Chinois</translation>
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
        <source>GPU Display</source>
        <translation>Affichage GPU</translation>
    </message>
    <message>
        <source>No GPU Display</source>
        <translation>Affichage sans GPU</translation>
    </message>
    <message>
        <source>Input password cannot be empty!</source>
        <translation>Le mot de passe ne peut pas être vide !</translation>
    </message>
    <message>
        <source>Save the information successfully!</source>
        <translation>Enregistrement réussi !</translation>
    </message>
    <message>
        <source>Failed to save the information!</source>
        <translation>Échec de l&apos;enregistrement !</translation>
    </message>
    <message>
        <source>Record path can&apos;t be empty!</source>
        <translation>Le dossier d&apos;enregistrement ne peut pas être vide !</translation>
    </message>
    <message>
        <source>Turn off the recording before changing the path!</source>
        <translation>Arrêtez l&apos;enregistrement avant de changer de dossier !</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Ouvrir un dossier</translation>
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
    <name>TQ_LoginDlg</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Login failed, the username or password is error!</source>
        <translation>Échec de la connexion : nom d&apos;utilisateur ou mot de passe incorrect !</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Local Record Player</source>
        <translation>Lecteur des enregistrements locaux</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Current is the first file!</source>
        <translation>C&apos;est le premier fichier !</translation>
    </message>
    <message>
        <source>Current is the last file!</source>
        <translation>C&apos;est le dernier fichier !</translation>
    </message>
</context>
<context>
    <name>TQ_MP4PlayerWnd</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Play video failed!</source>
        <translation>Échec de la lecture de la vidéo !</translation>
    </message>
</context>
<context>
    <name>TQ_MapWnd</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Onglet 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>Onglet 2</translation>
    </message>
    <message>
        <source>Please Login Tessline Cloud!</source>
        <translation>Connectez-vous au cloud Tessline !</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>register Tessline</source>
        <translation>Créer un compte Tessline</translation>
    </message>
    <message>
        <source>Choose Map:</source>
        <translation>Choisir la carte :</translation>
    </message>
    <message>
        <source>Auto Connect and play video when alarm trigger</source>
        <translation>Connecter et lire la vidéo en cas d&apos;alarme</translation>
    </message>
    <message>
        <source>Pop Tips when alarm trigger</source>
        <translation>Afficher une info-bulle en cas d&apos;alarme</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarme</translation>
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
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>TQ_NotifyInput</name>
    <message>
        <source>The username exceeds the maximum number of characters!</source>
        <translation>Le nom d&apos;utilisateur dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The password exceeds the maximum number of characters!</source>
        <translation>Le mot de passe dépasse le nombre maximal de caractères !</translation>
    </message>
    <message>
        <source>The username cannot contain charracter:</source>
        <translation>Le nom d&apos;utilisateur ne peut pas contenir les caractères :</translation>
    </message>
    <message>
        <source>The password cannot contain charracter:</source>
        <translation>Le mot de passe ne peut pas contenir les caractères :</translation>
    </message>
</context>
<context>
    <name>TQ_PlayBackWnd</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Local record</source>
        <translation>Enregistrements locaux</translation>
    </message>
    <message>
        <source>SD/TF card record</source>
        <translation>Enregistrements carte SD/TF</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Type de média</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Record Type</source>
        <translation>Type d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Planifié</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarme</translation>
    </message>
    <message>
        <source>Please choose one device!</source>
        <translation>Veuillez choisir un appareil !</translation>
    </message>
</context>
<context>
    <name>TQ_RGBVideoPlayer</name>
    <message>
        <source>Start or stop video</source>
        <translation>Démarrer ou arrêter la vidéo</translation>
    </message>
    <message>
        <source>Snap one picture</source>
        <translation>Prendre une photo</translation>
    </message>
    <message>
        <source>Manually record</source>
        <translation>Enregistrement manuel</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>Haut-parleur</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Start or stop infrate</source>
        <translation>Activer ou désactiver l&apos;infrarouge</translation>
    </message>
    <message>
        <source>Horizontal mirror flip</source>
        <translation>Miroir horizontal</translation>
    </message>
    <message>
        <source>Vertical mirror flip</source>
        <translation>Miroir vertical</translation>
    </message>
    <message>
        <source>Start or stop record</source>
        <translation>Démarrer ou arrêter l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Start or stop listen</source>
        <translation>Démarrer ou arrêter l&apos;écoute</translation>
    </message>
    <message>
        <source>Start or stop talk</source>
        <translation>Démarrer ou arrêter l&apos;interphone</translation>
    </message>
    <message>
        <source>Switch the resolution</source>
        <translation>Changer la résolution</translation>
    </message>
    <message>
        <source>Save snap photos successfully!</source>
        <translation>Photo enregistrée avec succès !</translation>
    </message>
    <message>
        <source>Save snap photos failed!</source>
        <translation>Échec de l&apos;enregistrement de la photo !</translation>
    </message>
    <message>
        <source>Turn on intercom successfully!</source>
        <translation>Interphone activé avec succès !</translation>
    </message>
    <message>
        <source>Open the intercom failed because someone is using it!</source>
        <translation>Échec de l&apos;ouverture de l&apos;interphone : il est déjà utilisé !</translation>
    </message>
    <message>
        <source>Open the intercom failed because of an unknown error!</source>
        <translation>Échec de l&apos;ouverture de l&apos;interphone : erreur inconnue !</translation>
    </message>
    <message>
        <source>Recording stopped: the file could not be written.</source>
        <translation>Enregistrement arrêté : le fichier ne peut pas être écrit.</translation>
    </message>
</context>
<context>
    <name>TQ_SettingsPageLink</name>
    <message>
        <source>Camera is offline</source>
        <translation>La caméra est hors ligne</translation>
    </message>
    <message>
        <source>The settings have not been read from the camera yet. Please refresh first.</source>
        <translation>Les réglages n&apos;ont pas encore été lus depuis la caméra. Veuillez d&apos;abord actualiser.</translation>
    </message>
    <message>
        <source>The text is too long: at most %1 bytes.</source>
        <translation>Texte trop long : %1 octets au plus.</translation>
    </message>
</context>
<context>
    <name>TQ_ShowBigImageDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>supprimer</translation>
    </message>
    <message>
        <source>Local Picture</source>
        <translation>Image locale</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2 : %3</translation>
    </message>
    <message>
        <source>Cannot load</source>
        <translation>Impossible de charger</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>Ouvert</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Current file is the first picture!</source>
        <translation>Le fichier actuel est la première image !</translation>
    </message>
    <message>
        <source>Current file is the last picture!</source>
        <translation>Le fichier actuel est la dernière image !</translation>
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
    <name>TQ_WatchVideoWnd</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Add Camera</source>
        <translation>Ajouter une caméra</translation>
    </message>
    <message>
        <source>You lock screen succeed!</source>
        <translation>Écran verrouillé !</translation>
    </message>
    <message>
        <source>You need input password when you operate the app next time</source>
        <translation>Le mot de passe sera demandé à la prochaine action</translation>
    </message>
    <message>
        <source>Please set the lock screen password in Local settings first.</source>
        <translation>Définissez d&apos;abord le mot de passe de verrouillage dans les paramètres locaux.</translation>
    </message>
    <message>
        <source>Add camera</source>
        <translation>Ajouter une caméra</translation>
    </message>
    <message>
        <source>One screen</source>
        <translation>Un écran</translation>
    </message>
    <message>
        <source>Four screen</source>
        <translation>Quatre écrans</translation>
    </message>
    <message>
        <source>Nine screen</source>
        <translation>Neuf écrans</translation>
    </message>
    <message>
        <source>Swicth more screen</source>
        <translation>Plus d&apos;écrans</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>The Camera is Playing!</source>
        <translation>La caméra est déjà en lecture !</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Edit device</source>
        <translation>Modifier l&apos;appareil</translation>
    </message>
    <message>
        <source>Advanced settings</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>Alarm settings</source>
        <translation>Paramètres d&apos;alarme</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Web browse</source>
        <translation>Navigateur web</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Conseils</translation>
    </message>
    <message>
        <source>Please select a device!</source>
        <translation>Veuillez sélectionner un appareil !</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>Ajouter un groupe</translation>
    </message>
    <message>
        <source>Add device</source>
        <translation>Ajouter un appareil</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>Renommer le groupe</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>Supprimer le groupe</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>Nouveau groupe</translation>
    </message>
    <message>
        <source>Add group failed!</source>
        <translation>Échec de l&apos;ajout du groupe !</translation>
    </message>
    <message>
        <source>Can not delete the default group!</source>
        <translation>Impossible de supprimer le groupe par défaut !</translation>
    </message>
    <message>
        <source>Are you sure to delete the group?</source>
        <translation>Voulez-vous vraiment supprimer le groupe ?</translation>
    </message>
</context>
<context>
    <name>ZELQRDialog</name>
    <message>
        <source>Make QR for</source>
        <translation>Créer le code QR pour</translation>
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
<context>
    <name>fileview</name>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Copy file</source>
        <translation>Copier le fichier</translation>
    </message>
    <message>
        <source>Parse</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
</TS>
