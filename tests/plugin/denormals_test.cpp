// Denormals are flushed while the processor runs a block, and only then.
#include "controllertesting.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

#if defined(__SSE__)

constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x0040;

TEST (Denormals, HostFloatingPointModeIsBackAfterEachBlock)
{
	ProcessorHarness p;
	const std::vector<float> audio (256, 0.5f);
	const unsigned int original = _mm_getcsr ();
	for (const unsigned int mode : {0x1F80u, 0x1F80u | kFlushToZero | kDenormalsAreZero,
	                                0x1F80u | kDenormalsAreZero})
	{
		SCOPED_TRACE (mode);
		_mm_setcsr (mode);
		p.render (audio, audio);
		const unsigned int after = _mm_getcsr ();
		_mm_setcsr (original);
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
	GTEST_SKIP () << "MXCSR checks on x86 only";
}

#endif

} // namespace
