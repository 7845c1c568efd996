#pragma once

class QThreadPool;

// The pools of work whose results only a window wants: previews, thumbnails and the
// compare view's images. They write nothing to disk, so nothing is lost when a result
// is dropped; the pools live as long as the process and nobody waits for them, so
// closing a window or quitting never blocks on a conversion that takes seconds. The
// work on them holds what it uses by value or shared ownership and reports to a
// receiver that may be gone by then.
namespace WorkPools {

// The grid's preview conversions: a few at once, since each holds a decoded photo
// and an encoder.
QThreadPool& previews();
// The compare view's conversion and images: the one picture the user is looking at
// never waits behind the grid's work.
QThreadPool& compare();
// The grid's thumbnails.
QThreadPool& thumbnails();
// The list of mounted devices, read one at a time: a read stuck on the system bus
// holds neither the File menu nor the end of the process.
QThreadPool& devices();

// Waits until all of them are idle. Only for programs that return from main (tests,
// benchmarks, the screenshot tool): static destruction must not run under work that
// is still using the libraries. The application ends with _exit and never waits.
void waitForDone();

} // namespace WorkPools
