#pragma once
// How the process hands freed memory back to the system.

namespace hvx {

// Hands the memory that lies free in the heap back to the system now. The C library gives
// back only what lies free at the top of its heap; after a large one-time build (the
// similarity index) the build's scaffolding lies free between what stays, and would
// otherwise stay resident as long as the program runs.
void releaseFreedMemory();

} // namespace hvx
