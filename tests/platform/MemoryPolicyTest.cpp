#include "platform/MemoryPolicy.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using namespace hvx;

namespace {

long long residentBytes() {
    long long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

// After a one-time build the memory its scaffolding held lies free between blocks that
// stay; the process hands it back on request.
TEST(MemoryPolicy, FreedMemoryBetweenKeptBlocksIsHandedBackOnRequest) {
    if (testsupport::kSanitized) {
        // The premise is the C library's allocator: under the address sanitizer every block
        // comes from the sanitizer's own allocator, which keeps freed memory in quarantine to
        // catch late use and hands nothing back on this request.
        GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory by design";
    }
    const long long before = residentBytes();
    // Blocks of 64 KB, each followed by a small one that stays.
    std::vector<void*> blocks, kept;
    for (int k = 0; k < 1024; ++k) {
        void* block = std::malloc(64 * 1024);
        void* pin = std::malloc(64);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(pin, nullptr);
        std::memset(block, 1, 64 * 1024);
        blocks.push_back(block);
        kept.push_back(pin);
    }
    volatile unsigned char sum = 0; // the blocks are used, so the compiler keeps them
    for (void* block : blocks) sum = static_cast<unsigned char>(sum + *static_cast<unsigned char*>(block));
    for (void* block : blocks) std::free(block);
    EXPECT_GT(residentBytes() - before, 48LL << 20); // 64 MB freed, still in the process
    releaseFreedMemory();
    EXPECT_LT(residentBytes() - before, 16LL << 20);
    for (void* pin : kept) std::free(pin);
}
