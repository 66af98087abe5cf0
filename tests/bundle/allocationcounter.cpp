/*
 * Replaces the C library's allocation functions with wrappers that add to one atomic counter and
 * hand the request on to glibc. start or startOnThread zeroes the counter and opens the counting
 * window, the wrappers count while it is open, and stop closes it and returns the total. This
 * state is shared by the whole process, so measurements can't overlap: a second start discards the
 * first one's count.
 */
#include "allocationcounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The wrappers are left out here, so stop returns 0 however much was allocated; only available
// tells that apart from a run without allocations.
#define BRAK_COUNT_ALLOCATIONS 0
#else
#define BRAK_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> counting {false};
std::atomic<size_t> allocations {0};
// Set with the thread below: count only that thread's allocations.
std::atomic<bool> oneThread {false};
std::atomic<pthread_t> countedThread {};

inline void count ()
{
	// This runs inside malloc itself, so nothing here may allocate, or it would recurse.
	if (counting.load (std::memory_order_relaxed) &&
	    (!oneThread.load (std::memory_order_relaxed) ||
	     pthread_equal (pthread_self (), countedThread.load (std::memory_order_relaxed))))
		allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace AllocationCounter {

bool available () { return BRAK_COUNT_ALLOCATIONS != 0; }

void start ()
{
	allocations.store (0);
	oneThread.store (false);
	counting.store (true);
}

void startOnThread (pthread_t thread)
{
	allocations.store (0);
	countedThread.store (thread);
	oneThread.store (true);
	counting.store (true);
}

size_t stop ()
{
	counting.store (false);
	return allocations.load ();
}

} // namespace AllocationCounter
} // namespace BundleTesting
} // namespace BrakCompressorProVST

#if BRAK_COUNT_ALLOCATIONS
// glibc's own entry points, which stay reachable under these names when malloc and
// friends are replaced.
extern "C" {
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* pointer, size_t size);
void* __libc_memalign (size_t alignment, size_t size);
void __libc_free (void* pointer);

#define BRAK_EXPORT __attribute__ ((visibility ("default")))

BRAK_EXPORT void* malloc (size_t size)
{
	count ();
	return __libc_malloc (size);
}

BRAK_EXPORT void* calloc (size_t n, size_t size)
{
	count ();
	return __libc_calloc (n, size);
}

BRAK_EXPORT void* realloc (void* pointer, size_t size)
{
	count ();
	// One call counts once, even when the block shrinks or stays where it is.
	return __libc_realloc (pointer, size);
}

BRAK_EXPORT void free (void* pointer) { __libc_free (pointer); }

BRAK_EXPORT void* memalign (size_t alignment, size_t size)
{
	count ();
	return __libc_memalign (alignment, size);
}

BRAK_EXPORT void* aligned_alloc (size_t alignment, size_t size)
{
	count ();
	return __libc_memalign (alignment, size);
}

BRAK_EXPORT int posix_memalign (void** result, size_t alignment, size_t size)
{
	count ();
	// With 8-byte pointers, 4 fails the first test; 24 passes it but fails the second, as 24 & 23
	// is 16.
	if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
		return EINVAL;
	void* pointer = __libc_memalign (alignment, size);
	if (!pointer && size != 0)
		return ENOMEM;
	*result = pointer;
	return 0;
}
} // extern "C"
#endif
