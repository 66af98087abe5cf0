#pragma once

// Denormal numbers as zero for the life of a scope, restoring the caller's mode after.
//
// After loud material followed by digital silence, the gain-reduction envelope decays
// toward 0 until single-precision rounding stops it at a denormal (about 1.7e-41 for the
// 500 ms release), where it stays for as long as the silence lasts; every sample then
// does denormal arithmetic. Measured with bench/brak_bench (BM_SilentTail) that made the
// silent tail about 2.5 times as costly per block as plain silence. Flushing changes
// nothing above the denormal range (below about 1.2e-38).

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define BRAK_HAVE_MXCSR 1
#elif defined(__aarch64__)
#include <cstdint>
#define BRAK_HAVE_FPCR 1
#endif

namespace BrakCompressorProVST {

class ScopedFlushDenormals
{
public:
#if defined(BRAK_HAVE_MXCSR)
	// flush-to-zero (bit 15) for results, denormals-are-zero (bit 6) for operands
	static constexpr unsigned int kFlushBits = 0x8040;
	ScopedFlushDenormals () : saved (_mm_getcsr ()) { _mm_setcsr (saved | kFlushBits); }
	~ScopedFlushDenormals () { _mm_setcsr (saved); }

private:
	unsigned int saved;
#elif defined(BRAK_HAVE_FPCR)
	// FZ (bit 24) flushes both operands and results
	static constexpr uint64_t kFlushBits = uint64_t (1) << 24;
	ScopedFlushDenormals ()
	{
		asm volatile ("mrs %0, fpcr" : "=r"(saved));
		const uint64_t flushing = saved | kFlushBits;
		asm volatile ("msr fpcr, %0" : : "r"(flushing));
	}
	~ScopedFlushDenormals () { asm volatile ("msr fpcr, %0" : : "r"(saved)); }

private:
	uint64_t saved;
#else
	ScopedFlushDenormals () = default; // no known control: denormals stay as they are
#endif

public:
	ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
	ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;
};

} // namespace BrakCompressorProVST
