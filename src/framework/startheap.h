#pragma once

#include <cstddef>

// Start-up fills about two megabytes of heap on its way to the first frame, and
// the first write to every page is a page fault. Each fault costs a trip into
// the kernel (10 µs and more on a virtual machine); asking the kernel for all
// of the pages in one call costs about a tenth of that.
namespace fw::startheap {

// Grows malloc's heap by at least `bytes` and faults the new pages in at once.
// A block at the top of them stays allocated until release(), so that malloc
// does not hand the pages back before start-up has used them. Whether the
// pages are in: nothing is done where malloc does not grow a brk heap
// (sanitizers, valgrind), and the heap is only grown where the kernel cannot
// populate pages (before Linux 5.14).
bool faultIn(std::size_t bytes);

// Faults the same pages in again. A fork (libdbus starting a session bus, say)
// makes every page of the process fault again at its next write; after one,
// this puts them right in one call. Cheap where nothing forked; nothing after
// release().
void faultInAgain();

// Frees that top block: what start-up has left unused is trimmed as usual.
void release();

} // namespace fw::startheap
