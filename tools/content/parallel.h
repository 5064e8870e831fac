// Work spread over all cores.
#pragma once

#include <functional>

namespace soma::content {

// Calls work(0) … work(count - 1) on up to `threads` threads (all cores for 0), and returns when all are done. The
// first exception that a call throws is thrown again here, once the others have stopped. `done` hears each finished
// call, one at a time.
void ForEachIndex(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t done)>& done = {});

} // namespace soma::content
