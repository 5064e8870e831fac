/*
 * Spreads calls over threads that draw their indices from one shared counter, so a slow call holds
 * up only its own thread. The calling thread works too, then joins the others and rethrows the
 * first exception caught.
 */
#include "tools/content/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace soma::content {

void ForEachIndex(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t done)>& done) {
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    std::mutex mutex;
    std::exception_ptr failure;
    std::size_t finished = 0;

    const auto run = [&] {
        for (std::size_t index; !failed && (index = next++) < count;) {
            try {
                work(index);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
                return;
            }
            const std::lock_guard lock(mutex);
            ++finished;
            if (done)
                done(finished);
        }
    };
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread is a worker as well: 8 threads for 3 indices start
    // two more, and a count of 0 or 1 starts none.
    for (unsigned thread = 1; thread < std::min<std::size_t>(threads, count); ++thread)
        pool.emplace_back(run);
    run();
    // Joins the threads, so that nothing can still write the failure when it is read below.
    pool.clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace soma::content
