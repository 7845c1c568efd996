#pragma once

#include <ostream>

// The engine's readable and writable types with their preferred extensions, one per
// line: "read IDENTIFIER EXT" / "write IDENTIFIER EXT" ("-" for a type the system
// does not know or that has no extension).
namespace TypeLists {
void print(std::ostream& out);
}
