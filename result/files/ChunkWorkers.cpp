#include "result/files/ChunkWorkers.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace hvx::resultfile {

size_t usableCores() {
#ifdef __linux__
    // The cores this process may run on (taskset, a container's limit), not all the
    // machine has: more threads than those only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return size_t(std::max(CPU_COUNT(&set), 1));
#endif
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

void runInChunks(size_t n, const std::function<void(size_t from, size_t to)>& work) {
    if (n == 0) return;
    const size_t workers = std::clamp<size_t>(usableCores(), 1, 8);
    const size_t chunk = (n + workers - 1) / workers;
    std::vector<std::future<void>> running;
    for (size_t from = chunk; from < n; from += chunk) {
        const size_t to = std::min(n, from + chunk);
        try {
            running.push_back(std::async(std::launch::async, work, from, to));
        } catch (const std::system_error&) {
            work(from, to); // no thread to be had: on this one
        }
    }
    work(0, std::min(n, chunk));
    for (auto& f : running) f.get();
}

} // namespace hvx::resultfile
