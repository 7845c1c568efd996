<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ByteCountFormatter</name>
    <message>
        <source>bytes</source>
        <translation>Byte</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>Zero bytes</source>
        <translation>Null Byte</translation>
    </message>
    <message>
        <source>byte</source>
        <translation>Byte</translation>
    </message>
</context>
<context>
    <name>ItemProvider</name>
    <message>
        <source>The item has no file representation of type %1.</source>
        <translation>Das Objekt hat keine Dateidarstellung vom Typ %1.</translation>
    </message>
    <message>
        <source>The file “%1” couldn’t be opened because there is no such file.</source>
        <translation>Die Datei „%1“ konnte nicht geöffnet werden, da sie nicht existiert.</translation>
    </message>
    <message>
        <source>The item has no data of type %1.</source>
        <translation>Das Objekt hat keine Daten vom Typ %1.</translation>
    </message>
</context>
</TS>
