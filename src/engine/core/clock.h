#pragma once

#include <atomic>
#include <chrono>

namespace soma {

using namespace std::chrono_literals;

using Seconds = std::chrono::duration<double>;
using UtcTime = std::chrono::system_clock::time_point;

// The one source of time. Nothing else in the program asks the operating system for it. Read from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    // The time since the clock was made. It never goes back.
    virtual Seconds Now() const = 0;
    virtual UtcTime UtcNow() const = 0;
};

class SystemClock final : public Clock {
public:
    Seconds Now() const override { return std::chrono::steady_clock::now() - start; }
    UtcTime UtcNow() const override { return std::chrono::system_clock::now(); }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Stands still until it is advanced: for tests, benchmarks and off-screen rendering. Advanced by one thread; servers
// and workers of a test read it on theirs.
class ManualClock final : public Clock {
public:
    explicit ManualClock(UtcTime start = std::chrono::sys_days(2026y / 3 / 2) + 12h) : start(start) {}

    void Advance(Seconds step) { elapsed.store(elapsed.load() + std::chrono::round<UtcTime::duration>(step)); }

    Seconds Now() const override { return elapsed.load(); }
    UtcTime UtcNow() const override { return start + elapsed.load(); }

private:
    UtcTime start;
    std::atomic<UtcTime::duration> elapsed{};
};

} // namespace soma
