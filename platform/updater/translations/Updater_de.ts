<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UpdateFeed</name>
    <message>
        <source>The update information is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information contains a document type declaration, which is not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information is not an RSS 2.0 feed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information is damaged (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>updater::DialogUpdatePresenter</name>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates automatically?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Should %1 look for a newer version once a day? You can always check with Help ▸ Check for Updates…</source>
        <extracomment>%1 is the application&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don’t Check</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>updater::UpdateCheck</name>
    <message>
        <source>The update information lists no release.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update address “%1” is not a secure (https) address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server could not be reached: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>updater::UpdateDialog</name>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You’re up to date!</source>
        <extracomment>%1 is the application&apos;s name, %2 its version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 is currently the newest version available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of %1 is available!</source>
        <extracomment>%1 is the application&apos;s name, %2 the new version, %3 the running version</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 is now available — you have %3. Your package manager or the download page has it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update check failed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
