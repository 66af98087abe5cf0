#pragma once

namespace BrakCompressorProVST {

// A meter input limited to [0, 1]. Written so that NaN lands on 0: a meter fed one bad
// value recovers with the next good one instead of staying NaN for good.
inline float clampUnit (float level)
{
	return level > 0.f ? (level < 1.f ? level : 1.f) : 0.f;
}

// One smoothing step of a meter with separate rise and fall factors; results below
// 0.001 snap to exactly 0 so that a falling bar empties.
inline float smoothMeter (float current, float level, float rise, float fall)
{
	const float target = clampUnit (level);
	const float k = target > current ? rise : fall;
	const float next = current + (target - current) * k;
	return next < 0.001f ? 0.f : next;
}

} // namespace BrakCompressorProVST
