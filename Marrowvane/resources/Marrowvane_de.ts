<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DirectoryPermissionManager</name>
    <message>
        <source>Grant access to save converted images to:
%1</source>
        <translation>Zugriff gewähren, um konvertierte Bilder zu speichern in:
%1</translation>
    </message>
    <message>
        <source>Grant Access</source>
        <translation>Zugriff gewähren</translation>
    </message>
</context>
<context>
    <name>ImportWalk</name>
    <message>
        <source>The folder “%1” couldn’t be opened: %2</source>
        <translation>Der Ordner „%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Imported %1/%2 images</source>
        <translation>%1/%2 Bilder importiert</translation>
    </message>
    <message>
        <source>Converted %1/%2 images</source>
        <translation>%1/%2 Bilder konvertiert</translation>
    </message>
</context>
<context>
    <name>ViewModel</name>
    <message>
        <source>Choose which images to import</source>
        <translation>Wählen Sie die Bilder, die importiert werden sollen</translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Prompt of select files open panel</extracomment>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Choose where to save the converted images</source>
        <translation>Wählen Sie, wo die konvertierten Bilder gespeichert werden sollen</translation>
    </message>
    <message>
        <source>Select</source>
        <extracomment>Prompt of select output directory open panel</extracomment>
        <translation>Auswählen</translation>
    </message>
</context>
</TS>
