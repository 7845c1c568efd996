#pragma once

#include <string>

// SVGs that attack the XML parser beneath an image loader, for the suites that prove
// such files fail fast.
namespace hostile {

// `depth` nested groups around one rectangle (2,000 overflowed librsvg's stack).
std::string svgOfNestedGroups(int depth);
// Text that is an entity of `levels` levels, each ten of the one before (ten levels
// expand to 10^10 characters).
std::string svgOfNestedEntities(int levels);

} // namespace hostile
