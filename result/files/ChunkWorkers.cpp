#include "result/files/ChunkWorkers.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace hvx::resultfile {

void runInChunks(size_t n, const std::function<void(size_t from, size_t to)>& work) {
    if (n == 0) return;
    // One run per core the machine has, not only those the process may use: where fewer
    // are allowed (taskset, a container), the shorter runs share out better among the
    // threads left than one long run each (measured with two allowed cores).
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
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
