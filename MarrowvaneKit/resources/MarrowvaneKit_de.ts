<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>MarrowvaneKit</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Max Width</source>
        <translation>Max. Breite</translation>
    </message>
    <message>
        <source>Max Height</source>
        <translation>Max. Höhe</translation>
    </message>
    <message>
        <source>Max Long Edge</source>
        <translation>Max. lange Kante</translation>
    </message>
    <message>
        <source>Max Short Edge</source>
        <translation>Max. kurze Kante</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>320p</source>
        <translation>320p</translation>
    </message>
    <message>
        <source>480p</source>
        <translation>480p</translation>
    </message>
    <message>
        <source>720p</source>
        <translation>720p</translation>
    </message>
    <message>
        <source>1080p</source>
        <translation>1080p</translation>
    </message>
    <message>
        <source>4K</source>
        <translation>4K</translation>
    </message>
    <message>
        <source>16px</source>
        <translation>16px</translation>
    </message>
    <message>
        <source>32px</source>
        <translation>32px</translation>
    </message>
    <message>
        <source>64px</source>
        <translation>64px</translation>
    </message>
    <message>
        <source>128px</source>
        <translation>128px</translation>
    </message>
    <message>
        <source>256px</source>
        <translation>256px</translation>
    </message>
    <message>
        <source>512px</source>
        <translation>512px</translation>
    </message>
    <message>
        <source>25 %</source>
        <translation>25 %</translation>
    </message>
    <message>
        <source>33 %</source>
        <translation>33 %</translation>
    </message>
    <message>
        <source>50 %</source>
        <translation>50 %</translation>
    </message>
    <message>
        <source>66 %</source>
        <translation>66 %</translation>
    </message>
    <message>
        <source>75 %</source>
        <translation>75 %</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100 %</translation>
    </message>
</context>
</TS>
