// The main loop's links to other threads.
#pragma once

#include "engine/core/clock.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace soma {

// Calls that any thread leaves for the main thread.
class Mailbox {
public:
    void Put(std::function<void()> call);
    std::vector<std::function<void()>> TakeAll();
    void Wait(Seconds limit);

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::function<void()>> calls;
};

// Threads that take jobs in order. Destroying the pool finishes the jobs that have begun and drops the rest.
class WorkerPool {
public:
    WorkerPool();
    ~WorkerPool();
    void Add(std::function<void()> job);

private:
    void Work(std::stop_token stop);

    std::mutex mutex;
    std::condition_variable_any added;
    std::deque<std::function<void()>> jobs;
    std::vector<std::jthread> threads;
};

// Threads for short bursts of work within a frame: each burst is a loop whose bodies run on the calling thread and on
// the helpers at once, and it returns once every body has. The calling thread takes bodies too and never waits for a
// helper that has not begun one, so a busy machine that is slow to wake the helpers costs no more than doing it alone.
// The helpers wait between bursts rather than being made anew. Bodies must not throw. One burst at a time, from one
// thread.
class ForkJoin {
public:
    // With no helpers, every body runs on the calling thread.
    explicit ForkJoin(unsigned helpers);
    ~ForkJoin();
    ForkJoin(const ForkJoin&) = delete;
    ForkJoin& operator=(const ForkJoin&) = delete;

    // Calls body(index) for each index below count, in no order.
    void ForEach(std::size_t count, const std::function<void(std::size_t)>& body);

private:
    struct Burst {
        const std::function<void(std::size_t)>& body;
        const std::size_t count;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
    };

    void Help(std::stop_token stop);
    void Take(Burst& burst);

    std::mutex mutex;
    std::condition_variable_any started;
    std::condition_variable finished;
    // The latest burst, which a helper keeps while it takes bodies of it even after it has ended.
    std::shared_ptr<Burst> latest;
    std::uint64_t bursts = 0;
    std::vector<std::jthread> threads;
};

} // namespace soma
