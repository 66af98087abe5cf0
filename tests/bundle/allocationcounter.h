#pragma once

#include <cstddef>
#include <pthread.h>

namespace BrakCompressorProVST {
namespace BundleTesting {

// Counts heap allocations of this process (malloc, calloc, realloc, the aligned
// variants, and operator new, which allocates through malloc) between start and stop.
// The test program replaces the C library's allocator entry points and exports them, so
// code in a dlopen'ed module calls them too.
namespace AllocationCounter {

// False in sanitizer builds, whose own allocator must not be replaced.
bool available ();
void start ();
// As start, counting only the allocations made on `thread`: a real-time thread of a
// library's own (a JACK client's process thread) among others that may allocate.
void startOnThread (pthread_t thread);
// The number of allocations since start.
size_t stop ();

} // namespace AllocationCounter
} // namespace BundleTesting
} // namespace BrakCompressorProVST
