<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CompareDivider</name>
    <message>
        <source>Divider</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Drag to compare the original with the converted image; Left and Right arrows move it.</source>
        <translation>Ziehen, um das Original mit dem konvertierten Bild zu vergleichen; die Pfeiltasten nach links und rechts verschieben sie.</translation>
    </message>
</context>
<context>
    <name>CompareLabel</name>
    <message>
        <source> x </source>
        <translation> x </translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
</context>
<context>
    <name>CompareOverlay</name>
    <message>
        <source>Close Preview</source>
        <translation>Vorschau schließen</translation>
    </message>
</context>
<context>
    <name>CompareView</name>
    <message>
        <source>Compare Original and Converted Image</source>
        <translation>Original und konvertiertes Bild vergleichen</translation>
    </message>
    <message>
        <source>Plus and minus zoom, 0 resets the zoom, Left and Right arrows show the previous and next image.</source>
        <translation>Plus und Minus zoomen, 0 setzt den Zoom zurück, die Pfeiltasten nach links und rechts zeigen das vorherige und das nächste Bild.</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
</context>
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
    <name>ImageArea</name>
    <message>
        <source>Drop Images Here</source>
        <translation>Bilder hier ablegen</translation>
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
<context>
    <name>ZoomBadge</name>
    <message>
        <source>Zoom %1</source>
        <translation>Zoom %1</translation>
    </message>
</context>
</TS>
