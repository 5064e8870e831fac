// How the process takes memory from the system and gives it back.
#pragma once

namespace soma::memory {

// Sets the allocator up for this program. The engine does it as it starts; doing it again changes nothing.
void ConfigureAllocator();

// Hands the pages of freed memory back to the system. It walks every heap and takes some milliseconds, so it belongs on
// a worker once a burst of work is over.
void ReleaseFreedMemory();

} // namespace soma::memory
