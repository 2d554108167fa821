// Work spread over the cores: every chunk runs once, rounds follow each other quickly,
// calls from inside a chunk and from two threads at once finish, and a failure reaches
// the caller only after all work has ended.

#include "search/CoreRun.h"

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

// How often each index of [0, n) was visited.
std::vector<int> visits(std::size_t n, std::size_t chunk) {
    std::vector<std::atomic<int>> seen(n);
    hvx::parallelChunks(n, chunk, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        EXPECT_LE(end, n);
        for (std::size_t k = begin; k < end; ++k) ++seen[k];
    });
    std::vector<int> out;
    for (auto& s : seen) out.push_back(s.load());
    return out;
}

TEST(CoreRun, EveryChunkRunsOnceInRoundAfterRound) {
    const struct {
        std::size_t n, chunk;
    } cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 4}, {100, 1}, {1000, 7}, {100000, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(visits(c.n, c.chunk), std::vector<int>(c.n, 1)) << c.n << '/' << c.chunk;
    // Many short rounds one after another: no helper of one round may take part in the next.
    for (int round = 0; round < 2000; ++round) {
        std::atomic<int> total{0};
        hvx::forEachOnCores(16, [&](std::size_t k) { total += int(k) + 1; });
        ASSERT_EQ(total.load(), 136) << "round " << round;
    }
    // Rounds that find the helpers asleep: the caller may finish before any of them wakes.
    for (int round = 0; round < 10; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(visits(3, 1), std::vector<int>(3, 1)) << "round " << round;
    }
}

TEST(CoreRun, CallsFromInsideAChunkAndFromTwoThreadsFinish) {
    std::atomic<int> inner{0};
    hvx::forEachOnCores(8, [&](std::size_t) { hvx::forEachOnCores(10, [&](std::size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 80);

    std::atomic<long> sums[2] = {0, 0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 2; ++t)
        callers.emplace_back([&sums, t] {
            for (int round = 0; round < 200; ++round)
                hvx::forEachOnCores(50, [&](std::size_t k) { sums[t] += long(k); });
        });
    for (std::thread& c : callers) c.join();
    EXPECT_EQ(sums[0].load(), 200L * 1225);
    EXPECT_EQ(sums[1].load(), 200L * 1225);
}

// A failing work item (say, memory running out) reaches the caller, and only after every
// other item has ended: none may still run on the caller's frame.
TEST(CoreRun, AFailureReachesTheCallerOnceAllWorkHasEnded) {
    std::atomic<int> running{0}, ended{0};
    const auto work = [&](std::size_t k) {
        ++running;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --running;
        if (k == 3) throw std::bad_alloc();
        ++ended;
    };
    EXPECT_THROW(hvx::forEachOnCores(64, work), std::bad_alloc);
    EXPECT_EQ(running.load(), 0);
    const int seen = ended.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ended.load(), seen);
    EXPECT_LT(seen, 64);
    // The crew serves the next call as before.
    EXPECT_EQ(visits(64, 1), std::vector<int>(64, 1));
}

} // namespace

namespace {

// A round started ahead: its chunks run once whether the caller joins it after work of its
// own, calls other rounds meanwhile (they run on its thread) or drops it unjoined; the
// helpers go to sleep after a search's last round (said after it, or with the round
// itself) and come back for the next.
TEST(CoreRun, AStartedRoundRunsEveryChunkOnceAndCanBeDropped) {
    for (int round = 0; round < 200; ++round) {
        std::vector<std::atomic<int>> seen(5000);
        hvx::StartedChunks started(
            seen.size(), 64,
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) ++seen[k];
            },
            round % 5 == 4);
        if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::atomic<int> inner{0};
        hvx::forEachOnCores(8, [&](std::size_t) { ++inner; });
        EXPECT_EQ(inner.load(), 8);
        started.join();
        for (auto& s : seen) ASSERT_EQ(s.load(), 1) << "round " << round;
        if (round % 3 == 0) hvx::restCores();
    }
    std::atomic<int> ran{0};
    {
        hvx::StartedChunks dropped(1000, 1, [&](std::size_t, std::size_t) { ++ran; });
    }
    EXPECT_LE(ran.load(), 1000);
    EXPECT_EQ(visits(100, 3), std::vector<int>(100, 1));
}

} // namespace
