/*
 * Moves work between threads in three ways, each with its own mutex and condition variable.
 * Mailbox gathers calls until a taker removes them as one batch. WorkerPool queues jobs that its
 * threads take oldest first. ForkJoin spreads the indices of a loop over helper threads and the
 * calling thread, which returns once all of them are done.
 */
#include "engine/core/workers.h"

#include <algorithm>
#include <utility>

namespace soma {

void Mailbox::Put(std::function<void()> call) {
    const std::scoped_lock lock(mutex);
    calls.push_back(std::move(call));
    arrived.notify_one();
}

std::vector<std::function<void()>> Mailbox::TakeAll() {
    const std::scoped_lock lock(mutex);
    return std::exchange(calls, {});
}

void Mailbox::Wait(Seconds limit) {
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, limit, [this] { return !calls.empty(); });
}

WorkerPool::WorkerPool() {
    // One core is left to the main thread.
    const unsigned count = std::max(std::thread::hardware_concurrency(), 3u) - 1;
    // Eight hardware threads give 7 workers; an unknown count, reported as 0, gives 2.
    for (unsigned index = 0; index < count; ++index)
        threads.emplace_back([this](std::stop_token stop) { Work(stop); });
}

WorkerPool::~WorkerPool() {
    // All are told before the first is joined, or the others would go on taking jobs meanwhile.
    for (std::jthread& thread : threads)
        thread.request_stop();
}

void WorkerPool::Add(std::function<void()> job) {
    const std::scoped_lock lock(mutex);
    jobs.push_back(std::move(job));
    added.notify_one();
}

void WorkerPool::Work(std::stop_token stop) {
    std::unique_lock lock(mutex);
    // A stop request ends the loop even with jobs queued, and those never run.
    while (added.wait(lock, stop, [this] { return !jobs.empty(); }) && !stop.stop_requested()) {
        const auto job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

ForkJoin::ForkJoin(unsigned helpers) {
    for (unsigned helper = 0; helper < helpers; ++helper)
        threads.emplace_back([this](std::stop_token stop) { Help(stop); });
}

ForkJoin::~ForkJoin() {
    for (std::jthread& thread : threads)
        thread.request_stop();
    started.notify_all();
}

void ForkJoin::ForEach(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (threads.empty() || count <= 1) {
        for (std::size_t index = 0; index < count; ++index)
            body(index);
        return;
    }
    // Shared, because a helper that wakes late may still read the counters after this call has
    // returned.
    const auto burst = std::make_shared<Burst>(body, count);
    {
        const std::lock_guard lock(mutex);
        latest = burst;
        ++bursts;
    }
    started.notify_all();
    Take(*burst);
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return burst->done == count; });
}

void ForkJoin::Take(Burst& burst) {
    // With a count of 3, the claims 0, 1 and 2 run the body, and a claim of 3 or more ends the
    // loop.
    for (std::size_t index = burst.next++; index < burst.count; index = burst.next++) {
        burst.body(index);
        if (++burst.done == burst.count) {
            // Without the lock, the notification could fall between the caller's check of `done`
            // and its sleep, and be lost.
            const std::lock_guard lock(mutex);
            finished.notify_all();
        }
    }
}

void ForkJoin::Help(std::stop_token stop) {
    std::uint64_t seen = 0;
    while (true) {
        std::shared_ptr<Burst> burst;
        {
            std::unique_lock lock(mutex);
            if (!started.wait(lock, stop, [&] { return bursts != seen; }))
                return;
            seen = bursts;
            burst = latest;
        }
        Take(*burst);
    }
}

} // namespace soma
