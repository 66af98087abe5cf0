// The meter scales: levels linear in dB from -60 dBFS (0) to +6 dBFS (1), gain reduction
// 0 to 20 dB on 0 to 1.

#include "dsp/meterscale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace BrakCompressorProVST {
namespace {

TEST (MeterScale, LevelToMeter)
{
	struct Case
	{
		float peak;
		float expected;
		float tolerance; // log10 in float and two roundings: a few ulps of 1
	};
	const Case cases[] = {
	    {1.f, 0.90909094f, 0.f},                    // 0 dBFS, exactly the constant
	    {2.f, 1.f, 0.f},                            // +6.02 dBFS, held at 1
	    {100.f, 1.f, 0.f},
	    {std::numeric_limits<float>::infinity (), 1.f, 0.f},
	    {0.5f, static_cast<float> ((20 * std::log10 (0.5) + 60) / 66), 3e-7f},
	    {0.001f, 0.f, 3e-7f},                       // -60 dBFS
	    {0.0001f, 0.f, 0.f},                        // below -60, held at 0
	    {0.000001f, 0.f, 0.f},                      // at the floor
	    {0.f, 0.f, 0.f},
	    {-1.f, 0.f, 0.f},
	    {std::numeric_limits<float>::quiet_NaN (), 0.f, 0.f},
	};
	for (const Case& c : cases)
		EXPECT_NEAR (levelToMeter (c.peak), c.expected, c.tolerance) << "peak " << c.peak;
}

TEST (MeterScale, GainReductionToMeter)
{
	EXPECT_EQ (gainReductionToMeter (0.f), 0.f);
	EXPECT_EQ (gainReductionToMeter (10.f), 0.5f);
	EXPECT_EQ (gainReductionToMeter (20.f), 1.f);
	EXPECT_EQ (gainReductionToMeter (25.f), 1.f);
}

} // namespace
} // namespace BrakCompressorProVST
