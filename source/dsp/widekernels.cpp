#include "widekernels.h"

#include <atomic>

namespace BrakCompressorProVST {

namespace {

std::atomic<bool> wideAllowed {true};

#if BRAK_WIDE_KERNELS
// Read once at load time (the CPU check itself is not for the audio thread); the check
// includes the operating system's support for the wide registers.
const bool cpuHasAvx2 = [] {
	__builtin_cpu_init ();
	return __builtin_cpu_supports ("avx2") != 0;
}();
#endif

} // namespace

bool wideKernelsUsable () noexcept
{
#if BRAK_WIDE_KERNELS
	return cpuHasAvx2 && wideAllowed.load (std::memory_order_relaxed);
#else
	return false;
#endif
}

void allowWideKernels (bool allowed) noexcept
{
	wideAllowed.store (allowed, std::memory_order_relaxed);
}

} // namespace BrakCompressorProVST
