#pragma once
// Work spread over the machine's cores by a crew of threads that stays for the program's
// life. A search runs a few such rounds one right after another (rating the words,
// filing the hits of each part); the crew waits a moment between rounds instead of
// going to sleep, because waking a sleeping thread costs far more on virtual machines
// than the work it would share.

#include <cstddef>
#include <functional>
#include <memory>

namespace hvx {

// Runs work(begin, end) over [0, n) in chunks of `chunk` (the last may be shorter) on the
// machine's cores, the caller's thread among them, and returns when all are done. The
// first exception a chunk raised is raised again here, once no chunk runs any more; the
// chunks not yet started then do not run. Calls from inside a chunk, or while another
// thread's call holds the crew, run their chunks on the calling thread alone.
void parallelChunks(std::size_t n, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work);

// parallelChunks in two halves: the helpers start on the chunks at once, and the thread
// that made the object joins them later (join, or the destructor, which drops the chunks
// not started yet), after work of its own: the helpers' waking and their first chunks
// overlap that work. While it is not joined, other calls run their chunks on their own
// thread alone. `lastOfBurst`: no round follows soon (as restCores says), so a helper
// that runs out of chunks goes to sleep at once instead of watching while the caller
// still works.
class StartedChunks {
public:
    StartedChunks(std::size_t n, std::size_t chunk, std::function<void(std::size_t, std::size_t)> work,
                  bool lastOfBurst = false);
    ~StartedChunks();
    StartedChunks(const StartedChunks&) = delete;
    StartedChunks& operator=(const StartedChunks&) = delete;
    // Runs the chunks left on the calling thread and returns when all are done; raises the
    // first exception a chunk raised.
    void join();

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

// work(0) … work(n - 1), as parallelChunks with chunks of one.
void forEachOnCores(std::size_t n, const std::function<void(std::size_t)>& work);

// Says that the rounds of a burst are over (the last round of a search): the helpers go to
// sleep now instead of watching for a round that will not come soon, which only burns
// processor time other programs on a busy machine could use.
void restCores();

} // namespace hvx
