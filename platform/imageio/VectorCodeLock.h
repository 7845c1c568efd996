#pragma once

// liborc 0.4.33 (Debian 12) keeps the executable memory of every compiled vector program
// in one list of chunks. Compiling a program splits a free chunk and freeing one merges
// it with its neighbours, both without a lock, so two threads that build or release
// libvips operations with vector code at the same moment (a batch resizing on every
// core) corrupt the list and crash later. Later orc releases lock both; here the two
// entry points libvips calls, orc_program_compile and orc_program_free, are defined in
// this library and pass to liborc's own under one mutex. Running the programs needs no
// lock and takes none.

namespace imageio::detail {

// True when libvips' calls to the two entry points reach the locked ones in this
// process, so vector code is safe to turn on. False where the process binds them to
// liborc directly (the definitions were not exported from the executable).
bool vectorCodeIsSerialised();

} // namespace imageio::detail
