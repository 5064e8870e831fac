#include "engine/core/workers.h"

#include <gtest/gtest.h>

#include <set>

namespace soma {
namespace {

// Every index once, on more than one thread where there are helpers, burst after burst, whatever the count.
TEST(ForkJoin, CallsEachIndexOnceAndReturnsWhenAllHaveReturned) {
    for (const unsigned helpers : {0u, 3u}) {
        ForkJoin fork(helpers);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
            SCOPED_TRACE(testing::Message() << helpers << " helpers, " << count << " bodies");
            std::vector<std::atomic<int>> calls(count);
            std::mutex mutex;
            std::set<std::thread::id> threads;
            fork.ForEach(count, [&](std::size_t index) {
                ++calls[index];
                // Long enough that the helpers wake before the calling thread has taken every body.
                std::this_thread::sleep_for(std::chrono::microseconds(count > 100 ? 20 : 0));
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            });
            for (std::size_t index = 0; index < count; ++index)
                EXPECT_EQ(calls[index], 1) << index;
            if (helpers == 0 || count <= 1)
                EXPECT_LE(threads.size(), 1u);
            else if (count > 100)
                EXPECT_GT(threads.size(), 1u);
        }
    }
}

} // namespace
} // namespace soma
