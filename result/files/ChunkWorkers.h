#pragma once
// Work on the cores for the result files: `n` items cut into one run of consecutive items
// per core, the first run on the calling thread, the others on threads of their own that
// end before the call returns. Where no thread can be had, a run goes on the caller.
// `work(from, to)` must not throw; it reports failures through what it writes.

#include <cstddef>
#include <functional>

namespace hvx::resultfile {

void runInChunks(size_t n, const std::function<void(size_t from, size_t to)>& work);

} // namespace hvx::resultfile
