<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AVIFHelp</name>
    <message>
        <source>BETA</source>
        <translation>BETA</translation>
    </message>
    <message>
        <source>AVIF output is in beta</source>
        <translation>AVIF-Ausgabe ist in der Beta-Phase</translation>
    </message>
    <message>
        <source>AVIF Support</source>
        <translation>AVIF-Unterstützung</translation>
    </message>
    <message>
        <source>AVIF output support is still in development and known to be slow. If you experience any issues, please report them to me.</source>
        <translation>Die AVIF-Ausgabe ist noch in Entwicklung und bekanntermaßen langsam. Wenn Probleme auftreten, melde sie mir bitte.</translation>
    </message>
    <message>
        <source>Contact Developer</source>
        <translation>Entwickler kontaktieren</translation>
    </message>
</context>
<context>
    <name>AboutView</name>
    <message>
        <source>About Marrowvane</source>
        <translation>Über Marrowvane</translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>%1 is the marketing version (&quot;1.2&quot;); the build number follows in brackets</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Supported Image Formats</source>
        <translation>Unterstützte Bildformate</translation>
    </message>
    <message>
        <source>Acknowledgements</source>
        <translation>Danksagungen</translation>
    </message>
    <message>
        <source>Made for the Linux desktop</source>
        <translation>Gemacht für den Linux-Desktop</translation>
    </message>
    <message>
        <source>Development Journal</source>
        <translation>Entwicklungstagebuch</translation>
    </message>
</context>
<context>
    <name>AcknowledgementsSheet</name>
    <message>
        <source>Acknowledgements</source>
        <translation>Danksagungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BottomBar</name>
    <message>
        <source>Conversion Options</source>
        <translation>Konvertierungsoptionen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Resize Mode</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation>Metadaten</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Size in pixels</source>
        <translation>Größe in Pixeln</translation>
    </message>
    <message>
        <source>1024</source>
        <translation>1024</translation>
    </message>
    <message>
        <source>Stop Conversion</source>
        <translation>Konvertierung stoppen</translation>
    </message>
    <message>
        <source>Start Conversion</source>
        <translation>Konvertierung starten</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: marrowvane [OPTION...] [FILE_OR_URL...]
Converts and compresses images in batches.

  --services     open the files as “Convert with Marrowvane” does
  -h, --help     print this text and exit
  -v, --version  print the version and exit
  --             end of options: every later argument is a file
</source>
        <translation>Aufruf: marrowvane [OPTION...] [DATEI_ODER_URL...]
Wandelt Bilder stapelweise um und komprimiert sie.

  --services     die Dateien öffnen wie „Mit Marrowvane umwandeln“
  -h, --help     diesen Text ausgeben und beenden
  -v, --version  die Version ausgeben und beenden
  --             Ende der Optionen: jedes weitere Argument ist eine Datei
</translation>
    </message>
    <message>
        <source>%1 %2 (build %3)
</source>
        <translation>%1 %2 (Build %3)
</translation>
    </message>
    <message>
        <source>marrowvane: unknown option “%1” (marrowvane --help lists the options)
</source>
        <translation>marrowvane: unbekannte Option „%1“ (marrowvane --help nennt die Optionen)
</translation>
    </message>
</context>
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
    <name>DeviceImportMenu</name>
    <message>
        <source>Import from Device</source>
        <translation>Von Gerät importieren</translation>
    </message>
    <message>
        <source>No Devices Found</source>
        <translation>Keine Geräte gefunden</translation>
    </message>
    <message>
        <source>No camera, phone or removable medium is connected.</source>
        <translation>Keine Kamera, kein Telefon und kein Wechselmedium ist angeschlossen.</translation>
    </message>
    <message>
        <source>Choose which images to import from %1</source>
        <translation>Wähle die Bilder, die von %1 importiert werden sollen</translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Prompt of select files open panel</extracomment>
        <translation>Importieren</translation>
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
    <name>FileSizeView</name>
    <message>
        <source>after conversion</source>
        <translation>nach der Konvertierung</translation>
    </message>
    <message>
        <source>%1, after conversion %2</source>
        <translation>%1, nach der Konvertierung %2</translation>
    </message>
    <message>
        <source>%1, size after conversion not yet known</source>
        <translation>%1, Größe nach der Konvertierung noch unbekannt</translation>
    </message>
    <message>
        <source>%1, conversion failed</source>
        <translation>%1, Konvertierung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Contact Developer</source>
        <translation>Entwickler kontaktieren</translation>
    </message>
    <message>
        <source>Rate %1</source>
        <extracomment>%1 is the application&apos;s name</extracomment>
        <translation>%1 bewerten</translation>
    </message>
    <message>
        <source>Development Journal</source>
        <translation>Entwicklungstagebuch</translation>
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
    <name>ImageTile</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>No thumbnail: %1</source>
        <translation>Kein Vorschaubild: %1</translation>
    </message>
    <message>
        <source>Conversion failed: %1</source>
        <translation>Konvertierung fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>ImportWalk</name>
    <message>
        <source>The folder “%1” couldn’t be opened: %2</source>
        <translation>Der Ordner „%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>“%1” couldn’t be opened: %2</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>keine Antwort innerhalb von %1 Sekunden</translation>
    </message>
</context>
<context>
    <name>MainWindowCommands</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Import Images</source>
        <translation>Bilder importieren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einsetzen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>About Marrowvane</source>
        <translation>Über Marrowvane</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen …</translation>
    </message>
    <message>
        <source>Stop Conversion</source>
        <translation>Konvertierung stoppen</translation>
    </message>
    <message>
        <source>Start Conversion</source>
        <translation>Konvertierung starten</translation>
    </message>
</context>
<context>
    <name>MaxSizeMenu</name>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>OutputFolderControl</name>
    <message>
        <source>Output Folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Show Output Folder</source>
        <translation>Zielordner zeigen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Select Output Folder</source>
        <translation>Zielordner auswählen</translation>
    </message>
    <message>
        <source>Source Directory</source>
        <translation>Quellordner</translation>
    </message>
    <message>
        <source>Choose Folder...</source>
        <translation>Ordner wählen …</translation>
    </message>
    <message>
        <source>Show %1 in the file manager</source>
        <translation>%1 in der Dateiverwaltung zeigen</translation>
    </message>
</context>
<context>
    <name>PreviewCommands</name>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Close Preview</source>
        <translation>Vorschau schließen</translation>
    </message>
    <message>
        <source>Show Preview</source>
        <translation>Vorschau zeigen</translation>
    </message>
</context>
<context>
    <name>PreviewImage</name>
    <message>
        <source>Loading thumbnail</source>
        <translation>Miniatur wird geladen</translation>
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
    <message>
        <source>Converted %1/%2 images, %3 failed</source>
        <translation>%1/%2 Bilder konvertiert, %3 fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>QualityPicker</name>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>ResizeModeMenu</name>
    <message>
        <source>Resize Mode</source>
        <translation>Skalierung</translation>
    </message>
</context>
<context>
    <name>ResolutionView</name>
    <message>
        <source>%1 x %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message>
        <source>%1, after conversion %2</source>
        <translation>%1, nach der Konvertierung %2</translation>
    </message>
</context>
<context>
    <name>ReviewStar</name>
    <message>
        <source>Write a Review</source>
        <translation>Bewertung schreiben</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Sound FX</source>
        <translation>Soundeffekte</translation>
    </message>
    <message>
        <source>Open output directory after conversion</source>
        <translation>Zielordner nach der Konvertierung öffnen</translation>
    </message>
    <message>
        <source>Preserve folder structure</source>
        <translation>Ordnerstruktur beibehalten</translation>
    </message>
</context>
<context>
    <name>SupportedImageFormats</name>
    <message>
        <source>Supported Image Formats</source>
        <translation>Unterstützte Bildformate</translation>
    </message>
    <message>
        <source>Format Type</source>
        <translation>Formatart</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Endung</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message numerus="yes">
        <source>%n Formats</source>
        <extracomment>The number of rows of the table below it</extracomment>
        <translation>
            <numerusform>%n Format</numerusform>
            <numerusform>%n Formate</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TypePicker</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Weitere</translation>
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
