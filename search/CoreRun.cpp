#include "search/CoreRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hvx {

namespace {

inline void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// How long a helper keeps looking for the next round before it sleeps: long enough for
// the rounds of one search, short enough not to hold a core between searches.
constexpr auto kWatch = std::chrono::microseconds(500);

class Crew {
public:
    static Crew& instance() {
        static Crew* crew = new Crew; // lives as long as the program, like its threads
        return *crew;
    }

    std::size_t helpers() const { return m_helpers; }

    // Runs `job` on the caller and on up to `wanted` helpers (those that come before the
    // caller is done with it), and returns once all of them have left it.
    // False, without running anything, when the crew is taken (another caller, or a call
    // from inside a job).
    bool run(std::size_t wanted, const std::function<void()>& job) {
        if (!begin(wanted, job)) return false;
        end(job);
        return true;
    }

    // The first half of run: the helpers start on `job` (which must stay until end), the
    // caller returns at once and keeps the crew. With `last`, the helpers rest after it.
    // False as run says.
    bool begin(std::size_t wanted, const std::function<void()>& job, bool last = false) {
        if (t_inJob || m_taken.exchange(true, std::memory_order_acquire)) return false;
        wanted = std::min(wanted, m_helpers);
        m_job = &job;
        m_remaining.store(wanted, std::memory_order_relaxed);
        ++m_round;
        if (last) m_restAfter.store(m_round, std::memory_order_release);
        {
            std::lock_guard<std::mutex> lock(m_sleep);
            m_state.store((m_round << kRoundShift) | wanted, std::memory_order_release);
        }
        if (m_sleepers.load(std::memory_order_acquire) > 0) m_wake.notify_all();
        return true;
    }

    // The second half, on the thread that began: runs `job` there too and returns once no
    // helper is in it any more; the crew is free again.
    void end(const std::function<void()>& job) {
        t_inJob = true;
        job();
        t_inJob = false;
        // Places no helper has taken yet are withdrawn: the work is done, and waiting for a
        // sleeping helper to wake only to find nothing left would cost the caller its waking.
        std::uint64_t state = m_state.load(std::memory_order_acquire);
        while ((state >> kRoundShift) == m_round && (state & kPlaces) != 0) {
            const std::uint64_t open = state & kPlaces;
            if (m_state.compare_exchange_weak(state, state & ~kPlaces, std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
                m_remaining.fetch_sub(open, std::memory_order_acq_rel);
                break;
            }
        }
        // The helpers read the caller's frame: none may still be in the job when it goes.
        const auto finished = [&] { return m_remaining.load(std::memory_order_acquire) == 0; };
        if (!watch(finished)) {
            std::unique_lock<std::mutex> lock(m_doneMutex);
            m_done.wait(lock, finished);
        }
        m_taken.store(false, std::memory_order_release);
    }

    // The helpers that watch for a round after the last one go to sleep at once.
    void rest() {
        if (m_taken.exchange(true, std::memory_order_acquire)) return; // a round is on: it decides
        m_restAfter.store(m_round, std::memory_order_release);
        m_taken.store(false, std::memory_order_release);
    }

private:
    // m_state: the round number above kRoundShift, the places of the round not yet taken
    // below it. A helper takes a place by lowering the count of the round it saw, so a
    // helper late for one round cannot take part in the next by mistake.
    static constexpr int kRoundShift = 16;
    static constexpr std::uint64_t kPlaces = (std::uint64_t(1) << kRoundShift) - 1;

    Crew() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        m_helpers = std::min<std::size_t>(cores - 1, kPlaces);
        for (std::size_t k = 0; k < m_helpers; ++k) std::thread([this] { loop(); }).detach();
    }

    // Looks at `ready` for a while; true as soon as it holds.
    template <class Ready>
    static bool watch(const Ready& ready) {
        const auto until = std::chrono::steady_clock::now() + kWatch;
        for (;;) {
            for (int k = 0; k < 64; ++k) {
                if (ready()) return true;
                cpuPause();
            }
            if (std::chrono::steady_clock::now() >= until) return ready();
        }
    }

    void loop() {
        std::uint64_t seen = 0; // the last round looked at
        for (;;) {
            const auto next = [&] { return (m_state.load(std::memory_order_acquire) >> kRoundShift) != seen; };
            const auto resting = [&] { return m_restAfter.load(std::memory_order_acquire) == seen; };
            if (!watch([&] { return next() || resting(); }) || !next()) {
                std::unique_lock<std::mutex> lock(m_sleep);
                m_sleepers.fetch_add(1, std::memory_order_acq_rel);
                m_wake.wait(lock, next);
                m_sleepers.fetch_sub(1, std::memory_order_acq_rel);
            }
            std::uint64_t state = m_state.load(std::memory_order_acquire);
            seen = state >> kRoundShift;
            while ((state & kPlaces) != 0 && (state >> kRoundShift) == seen) {
                if (!m_state.compare_exchange_weak(state, state - 1, std::memory_order_acq_rel,
                                                   std::memory_order_acquire))
                    continue;
                t_inJob = true;
                (*m_job)();
                t_inJob = false;
                if (m_remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                    std::lock_guard<std::mutex> lock(m_doneMutex);
                    m_done.notify_one();
                }
                break;
            }
        }
    }

    std::size_t m_helpers = 0;
    std::atomic<bool> m_taken{false};
    std::uint64_t m_round = 0; // the caller's count, written only while the crew is taken
    std::atomic<std::uint64_t> m_state{0};
    const std::function<void()>* m_job = nullptr; // published by m_state
    std::atomic<std::size_t> m_remaining{0};
    // The round after which the caller said no other follows soon (none: the largest value).
    std::atomic<std::uint64_t> m_restAfter{~std::uint64_t(0)};
    std::atomic<int> m_sleepers{0};
    std::mutex m_sleep;
    std::condition_variable m_wake;
    std::mutex m_doneMutex;
    std::condition_variable m_done;
    static thread_local bool t_inJob;
};

thread_local bool Crew::t_inJob = false;

} // namespace

struct StartedChunks::Run {
    std::size_t n = 0, chunk = 1, chunks = 0;
    std::function<void(std::size_t, std::size_t)> work;
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure; // the first, raised on the caller's thread
    std::function<void()> job;
    bool onCrew = false; // the helpers were started and the crew is held until join
    bool joined = false;
};

StartedChunks::StartedChunks(std::size_t n, std::size_t chunk, std::function<void(std::size_t, std::size_t)> work,
                             bool lastOfBurst)
    : m_run(std::make_unique<Run>()) {
    Run& r = *m_run;
    r.n = n;
    r.chunk = chunk == 0 ? 1 : chunk;
    r.chunks = (n + r.chunk - 1) / r.chunk;
    r.work = std::move(work);
    r.job = [&r] {
        try {
            for (std::size_t c; (c = r.next.fetch_add(1, std::memory_order_relaxed)) < r.chunks;)
                r.work(c * r.chunk, std::min(r.n, (c + 1) * r.chunk));
        } catch (...) {
            r.next.store(r.chunks, std::memory_order_relaxed); // no further chunks
            std::lock_guard<std::mutex> lock(r.failureMutex);
            if (!r.failure) r.failure = std::current_exception();
        }
    };
    Crew& crew = Crew::instance();
    r.onCrew = r.chunks > 1 && crew.helpers() > 0 && crew.begin(r.chunks - 1, r.job, lastOfBurst);
}

StartedChunks::~StartedChunks() {
    if (!m_run->joined) {
        m_run->next.store(m_run->chunks, std::memory_order_relaxed); // not wanted any more
        try {
            join();
        } catch (...) {
            // Nobody asks for the work's failure.
        }
    }
}

void StartedChunks::join() {
    Run& r = *m_run;
    if (r.joined) return;
    r.joined = true;
    if (r.onCrew) Crew::instance().end(r.job);
    else r.job();
    if (r.failure) std::rethrow_exception(r.failure);
}

void parallelChunks(std::size_t n, std::size_t chunk, const std::function<void(std::size_t, std::size_t)>& work) {
    StartedChunks started(n, chunk, work);
    started.join();
}

void restCores() { Crew::instance().rest(); }

void forEachOnCores(std::size_t n, const std::function<void(std::size_t)>& work) {
    parallelChunks(n, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) work(k);
    });
}

} // namespace hvx
