/*
 * Builds the packet by appending fixed XML fragments in document order around two variable parts:
 * the given time, formatted once so that both date elements agree, and the product's name and web
 * address.
 */
#include "MarrowvaneKit/avif-encoder/AVIFXMPPacket.h"

#include "MarrowvaneKit/ProductInfo.h"

#include <string>

namespace {

// Fields are zero-padded and the date is joined with colons as the time is. strftime returns the
// number of characters without the terminator, which is the length the string is built with.
std::string xmpDate(const std::tm& localTime) {
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &localTime);
    return std::string(text, length);
}

} // namespace

QByteArray avifXMPPacket(const std::tm& localTime) {
    const std::string date = xmpDate(localTime);
    std::string packet;
    // The three escaped bytes are the UTF-8 byte order mark. The quote after them ends the last
    // escape; a hex digit there would be read as part of it.
    packet += "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
    packet += "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP Core 5.5.0'>";
    packet += "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";

    packet += "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>";
    packet += "<dc:date>" + date + "</dc:date>\n";
    packet += "<dc:format>AVIF</dc:format>";
    packet += "</rdf:Description>";

    packet += "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/'>\n";
    packet += "<exif:ColorSpace>sRGB</exif:ColorSpace>\n";
    packet += "<exif:ColorProfile>sRGB IEC61966-2.1</exif:ColorProfile>\n";
    packet += "</rdf:Description>\n";

    packet += "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n";
    packet += "<xmp:CreatorTool>" + std::string(ProductInfo::name) + " (" + std::string(ProductInfo::webAddress) +
              ")</xmp:CreatorTool>\n";
    packet += "<xmp:ModifyDate>" + date + "</xmp:ModifyDate>\n";
    packet += "</rdf:Description>\n";

    packet += "</rdf:RDF>";
    packet += "</x:xmpmeta>";
    packet += "<?xpacket end='w'?>";
    return QByteArray::fromStdString(packet);
}
