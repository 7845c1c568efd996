/*
 * Builds the XMP packet for one fixed moment and compares it byte by byte, so a change to its
 * text, spacing or line breaks fails the test.
 */
#include "MarrowvaneKit/avif-encoder/AVIFXMPPacket.h"

#include "MarrowvaneKit/ProductInfo.h"

#include <gtest/gtest.h>

TEST(AVIFXMPPacketTest, FixedMomentGivesTheExactPacket) {
    // Years count from 1900 and months from 0, so month 2 is March and the date reads 2024:03:05,
    // with single digits padded by a zero.
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 7;
    moment.tm_min = 8;
    moment.tm_sec = 9;

    const QByteArray webAddress = QByteArray::fromStdString(std::string(ProductInfo::webAddress));
    // Line breaks follow some elements and not others, and the comparison covers them as well.
    const QByteArray expected =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP Core 5.5.0'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<dc:date>2024:03:05 07:08:09</dc:date>\n"
        "<dc:format>AVIF</dc:format>"
        "</rdf:Description>"
        "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/'>\n"
        "<exif:ColorSpace>sRGB</exif:ColorSpace>\n"
        "<exif:ColorProfile>sRGB IEC61966-2.1</exif:ColorProfile>\n"
        "</rdf:Description>\n"
        "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
        "<xmp:CreatorTool>Marrowvane (" + webAddress + ")</xmp:CreatorTool>\n"
        "<xmp:ModifyDate>2024:03:05 07:08:09</xmp:ModifyDate>\n"
        "</rdf:Description>\n"
        "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";

    EXPECT_EQ(avifXMPPacket(moment), expected);
}
