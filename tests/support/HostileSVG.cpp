/*
 * Builds the SVG text by appending strings, so a short call yields as deep a document as the
 * caller asks for; nothing is parsed or checked here.
 */
#include "support/HostileSVG.h"

namespace hostile {

std::string svgOfNestedGroups(int depth) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
    for (int level = 0; level < depth; ++level)
        svg += "<g>";
    svg += "<rect width=\"10\" height=\"10\" fill=\"red\"/>";
    for (int level = 0; level < depth; ++level)
        svg += "</g>";
    return svg + "</svg>";
}

std::string svgOfNestedEntities(int levels) {
    std::string svg = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY e0 \"aaaaaaaaaa\">\n";
    // Level 0 is the literal above, so the loop starts at 1. With levels = 3 it declares e1 and
    // e2, and the text's e2 expands to 10 x 10 x 10 = 1,000 characters.
    for (int level = 1; level < levels; ++level) {
        svg += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            svg += "&e" + std::to_string(level - 1) + ";";
        svg += "\">\n";
    }
    return svg + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&e" +
           std::to_string(levels - 1) + ";</text></svg>";
}

} // namespace hostile
