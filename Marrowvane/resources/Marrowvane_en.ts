<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AVIFHelp</name>
    <message>
        <source>BETA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AVIF output is in beta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AVIF Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AVIF output support is still in development and known to be slow. If you experience any issues, please report them to me.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact Developer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AboutView</name>
    <message>
        <source>About Marrowvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <extracomment>%1 is the marketing version (&quot;1.2&quot;); the build number follows in brackets</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supported Image Formats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acknowledgements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made for the Linux desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Development Journal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AcknowledgementsSheet</name>
    <message>
        <source>Acknowledgements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BottomBar</name>
    <message>
        <source>Conversion Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resize Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metadata</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size in pixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1024</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Conversion</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2 (build %3)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>marrowvane: unknown option “%1” (marrowvane --help lists the options)
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareDivider</name>
    <message>
        <source>Divider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag to compare the original with the converted image; Left and Right arrows move it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareLabel</name>
    <message>
        <source> x </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareOverlay</name>
    <message>
        <source>Close Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CompareView</name>
    <message>
        <source>Compare Original and Converted Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plus and minus zoom, 0 resets the zoom, Left and Right arrows show the previous and next image.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceImportMenu</name>
    <message>
        <source>Import from Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Devices Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No camera, phone or removable medium is connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose which images to import from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Prompt of select files open panel</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DirectoryPermissionManager</name>
    <message>
        <source>Grant access to save converted images to:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant Access</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileSizeView</name>
    <message>
        <source>after conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, after conversion %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, size after conversion not yet known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, conversion failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpCommands</name>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact Developer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate %1</source>
        <extracomment>%1 is the application&apos;s name</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Development Journal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageArea</name>
    <message>
        <source>Drop Images Here</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImageTile</name>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No thumbnail: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportWalk</name>
    <message>
        <source>The folder “%1” couldn’t be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” couldn’t be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowCommands</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Marrowvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Conversion</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MaxSizeMenu</name>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percentage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OutputFolderControl</name>
    <message>
        <source>Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1 in the file manager</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewCommands</name>
    <message>
        <source>&amp;Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Preview</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewImage</name>
    <message>
        <source>Loading thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Imported %1/%2 images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted %1/%2 images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted %1/%2 images, %3 failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QualityPicker</name>
    <message>
        <source>Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResizeModeMenu</name>
    <message>
        <source>Resize Mode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResolutionView</name>
    <message>
        <source>%1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, after conversion %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReviewStar</name>
    <message>
        <source>Write a Review</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound FX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open output directory after conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preserve folder structure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportedImageFormats</name>
    <message>
        <source>Supported Image Formats</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n Formats</source>
        <extracomment>The number of rows of the table below it</extracomment>
        <translation>
            <numerusform>%n Format</numerusform>
            <numerusform>%n Formats</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TypePicker</name>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewModel</name>
    <message>
        <source>Choose which images to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <extracomment>Prompt of select files open panel</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose where to save the converted images</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <extracomment>Prompt of select output directory open panel</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZoomBadge</name>
    <message>
        <source>Zoom %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
