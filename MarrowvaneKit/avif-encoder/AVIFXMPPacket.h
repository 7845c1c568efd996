#pragma once

#include <QByteArray>

#include <ctime>

// The XMP packet every AVIF output carries: the moment of encoding (as dc:date and
// xmp:ModifyDate, local time), the format, the sRGB colour space and the creator tool.
// UTF-8, without a trailing line feed.
QByteArray avifXMPPacket(const std::tm& localTime);
