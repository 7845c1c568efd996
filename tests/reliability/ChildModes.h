#pragma once

#include <optional>

// The suite's executable doubles as the child processes of some tests: started again
// with a mode argument it does one job instead of running tests.
namespace child_modes {

// "--convert-slowly SOURCE DESTINATION TYPE": converts SOURCE into DESTINATION (type
// identifier TYPE) through the engine, writing slowly (small writes with pauses) so
// that a parent can kill it while the output is being written; exits 0 when done.
inline constexpr const char* convertSlowly = "--convert-slowly";

// "--decode-with-room BYTES SOURCE": limits the address space to what the process
// maps now plus BYTES, then makes SOURCE's thumbnail and its preview as JPEG; prints
// "thumbnail: made" or "thumbnail: none", then "preview: made" or "preview: " and the
// failure, and exits 0.
inline constexpr const char* decodeWithRoom = "--decode-with-room";

// When argv names a mode: runs it and returns the exit code.
std::optional<int> runIfAsked(int argc, char** argv);

} // namespace child_modes
