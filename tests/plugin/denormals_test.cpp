// Denormals are flushed while the processor runs a block, and only then.
#include "controllertesting.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <cstdint>

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

// The floating-point control register of the processor and the modes a host may leave
// in it: MXCSR on x86 (flush-to-zero, denormals-are-zero), FPCR on arm64 (flush-to-zero,
// default NaN).
#if defined(__SSE__)
#define BRAK_TEST_FLOAT_CONTROL 1
using ControlWord = unsigned int;
ControlWord readControl () { return _mm_getcsr (); }
void writeControl (ControlWord w) { _mm_setcsr (w); }
constexpr ControlWord kHostModes[] = {0x1F80u, 0x1F80u | 0x8000u | 0x0040u, 0x1F80u | 0x0040u};
#elif defined(__aarch64__)
#define BRAK_TEST_FLOAT_CONTROL 1
using ControlWord = uint64_t;
ControlWord readControl ()
{
	ControlWord w;
	asm volatile ("mrs %0, fpcr" : "=r"(w));
	return w;
}
void writeControl (ControlWord w) { asm volatile ("msr fpcr, %0" : : "r"(w)); }
constexpr ControlWord kHostModes[] = {0, uint64_t (1) << 24, uint64_t (1) << 25};
#endif

#if defined(BRAK_TEST_FLOAT_CONTROL)

TEST (Denormals, HostFloatingPointModeIsBackAfterEachBlock)
{
	ProcessorHarness p;
	const std::vector<float> audio (256, 0.5f);
	const ControlWord original = readControl ();
	for (const ControlWord mode : kHostModes)
	{
		SCOPED_TRACE (mode);
		writeControl (mode);
		p.render (audio, audio);
		const ControlWord after = readControl ();
		writeControl (original);
		EXPECT_EQ (after, mode);
	}
}

TEST (Denormals, EnvelopeDecaysToZeroInALongSilence)
{
	ProcessorHarness p;
	RecordFields f;
	f.thresholdDb = -40.f;
	f.ratioIndex = 10;
	f.attRelIndex = 1; // 100 ms release
	ASSERT_EQ (p.restoreState (encode (f)), kResultOk);

	// about 37 dB of reduction, then silence. The 100 ms release takes about 9 s to bring
	// it below the smallest normal float (1.2e-38); unflushed, single-precision rounding
	// then holds it at a denormal for good (about 3e-42), and every sample pays for it.
	const std::vector<float> loud (48000, 0.9f);
	const std::vector<float> silence (48000, 0.f);
	p.render (loud, loud);
	ASSERT_GT (p.processor->signalChain ().getCompressor ().getGainReductionDb (), 30.f);
	for (int second = 0; second < 12; ++second)
		p.render (silence, silence);
	EXPECT_EQ (p.processor->signalChain ().getCompressor ().getGainReductionDb (), 0.f);
}

#else

TEST (Denormals, HostFloatingPointModeIsBackAfterEachBlock)
{
	GTEST_SKIP () << "no known floating-point control register on this processor";
}

#endif

} // namespace
