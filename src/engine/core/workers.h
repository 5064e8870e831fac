// The main loop's two links to other threads.
#pragma once

#include "engine/core/clock.h"

#include <condition_variable>
#include <deque>
#include <functional>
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

} // namespace soma
