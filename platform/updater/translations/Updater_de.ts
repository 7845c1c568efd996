<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UpdateFeed</name>
    <message>
        <source>The update information is too large.</source>
        <translation>Die Update-Informationen sind zu groß.</translation>
    </message>
    <message>
        <source>The update information contains a document type declaration, which is not accepted.</source>
        <translation>Die Update-Informationen enthalten eine Dokumenttyp-Deklaration, die nicht akzeptiert wird.</translation>
    </message>
    <message>
        <source>The update information is not an RSS 2.0 feed.</source>
        <translation>Die Update-Informationen sind kein RSS-2.0-Feed.</translation>
    </message>
    <message>
        <source>The update information is damaged (%1).</source>
        <translation>Die Update-Informationen sind beschädigt (%1).</translation>
    </message>
</context>
<context>
    <name>updater::DialogUpdatePresenter</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Check for updates automatically?</source>
        <translation>Automatisch nach Updates suchen?</translation>
    </message>
    <message>
        <source>Should %1 look for a newer version once a day? You can always check with Help ▸ Check for Updates…</source>
        <extracomment>%1 is the application&apos;s name</extracomment>
        <translation>Soll %1 einmal am Tag nach einer neueren Version suchen? Du kannst jederzeit mit Hilfe ▸ Nach Updates suchen … prüfen.</translation>
    </message>
    <message>
        <source>Check Automatically</source>
        <translation>Automatisch suchen</translation>
    </message>
    <message>
        <source>Don’t Check</source>
        <translation>Nicht suchen</translation>
    </message>
</context>
<context>
    <name>updater::UpdateCheck</name>
    <message>
        <source>The update information lists no release.</source>
        <translation>Die Update-Informationen nennen keine Version.</translation>
    </message>
    <message>
        <source>The update address “%1” is not a secure (https) address.</source>
        <translation>Die Update-Adresse „%1“ ist keine sichere (https-)Adresse.</translation>
    </message>
    <message>
        <source>The update information is too large.</source>
        <translation>Die Update-Informationen sind zu groß.</translation>
    </message>
    <message>
        <source>The update server did not answer in time.</source>
        <translation>Der Update-Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The update server could not be reached: %1</source>
        <translation>Der Update-Server war nicht erreichbar: %1</translation>
    </message>
</context>
<context>
    <name>updater::UpdateDialog</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Checking for updates</source>
        <translation>Suche nach Updates</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Suche nach Updates …</translation>
    </message>
    <message>
        <source>You’re up to date!</source>
        <translation>Du bist auf dem neuesten Stand!</translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <extracomment>%1 is the application&apos;s name, %2 its version</extracomment>
        <translation>%1 %2 ist derzeit die neueste verfügbare Version.</translation>
    </message>
    <message>
        <source>A new version of %1 is available!</source>
        <extracomment>%1 is the application&apos;s name</extracomment>
        <translation>Eine neue Version von %1 ist verfügbar!</translation>
    </message>
    <message>
        <source>%1 %2 is now available — you have %3. Your package manager or the download page has it.</source>
        <extracomment>%1 is the application&apos;s name, %2 the new version, %3 the running version</extracomment>
        <translation>%1 %2 ist jetzt verfügbar – du hast %3. Du bekommst sie über deine Paketverwaltung oder die Download-Seite.</translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation>Download-Seite öffnen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>The update check failed.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen.</translation>
    </message>
</context>
</TS>
