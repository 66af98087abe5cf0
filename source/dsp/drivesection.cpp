#include "drivesection.h"

#include "driveshapers.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST {

DriveSection::DriveSection ()
{
	// the default "Oversample" choice, 4X
	setOversampleStages (2);
}

void DriveSection::reset ()
{
	driveLow1L = driveLow1R = driveLow2L = driveLow2R = 0.f;
	overdriveToneL = overdriveToneR = 0.f;
	distortionToneL = distortionToneR = 0.f;
	clearOversamplerHistories ();
}

void DriveSection::prepareBlock (const Settings& s, double sampleRate)
{
	overdriveOn = s.overdriveOn;
	distortionOn = s.distortionOn;
	fuzzOn = s.fuzzOn;
	blockDepth = 0.f;

	auto period = [] (double rate) { return 1.f / static_cast<float> (rate); };
	driveCoeff = driveCoeffOf.get (
	    [&] (double hz, double rate) {
		    return std::exp (static_cast<float> (hz) * -6.2831855f * period (rate)); // 2 pi f / fs
	    },
	    s.driveFilterHz, sampleRate);
	overdriveToneCoeff = overdriveToneCoeffOf.get (
	    [&] (double rate) { return std::exp (period (rate) * -13823.008f); }, // 2 pi 2200 / fs
	    sampleRate);
	distortionToneCoeff = distortionToneCoeffOf.get (
	    [&] (double rate) { return std::exp (period (rate) * -11309.733f); }, // 2 pi 1800 / fs
	    sampleRate);
	overdriveAmount = static_cast<float> (s.overdrivePercent * 0.01);
	distortionAmount = static_cast<float> (s.distortionPercent * 0.01);
	fuzzAmount = static_cast<float> (s.fuzzPercent * 0.01);
}

void DriveSection::processBlock (float* yL, float* yR, const float* peak, int32_t count) noexcept
{
	for (int32_t start = 0; start < count; start += kChunk)
		processChunk (yL + start, yR + start, peak + start, std::min (kChunk, count - start));
}

namespace {

// The samples of a run that a stage shapes, gathered for one oversampler call.
struct ShapedSamples
{
	int32_t index[DriveSection::kChunk];
	float left[DriveSection::kChunk];
	float right[DriveSection::kChunk];
	float drive[DriveSection::kChunk];
	int32_t count = 0;

	void gather (const float* depth, const float* yL, const float* yR, int32_t n, float driveScale)
	{
		count = 0;
		for (int32_t i = 0; i < n; ++i)
		{
			if (depth[i] > DriveSection::kMinShapingDepth)
			{
				index[count] = i;
				left[count] = yL[i];
				right[count] = yR[i];
				drive[count] = 1.f + driveScale * depth[i];
				++count;
			}
		}
	}

	// y = (z - y) x depth + y for the shaped samples
	void blend (const float* depth, float* yL, float* yR) const
	{
		for (int32_t k = 0; k < count; ++k)
		{
			const int32_t i = index[k];
			yL[i] = (left[k] - yL[i]) * depth[i] + yL[i];
			yR[i] = (right[k] - yR[i]) * depth[i] + yR[i];
		}
	}
};

} // namespace

void DriveSection::processChunk (float* yL, float* yR, const float* peak, int32_t n) noexcept
{
	float weight[kChunk];
	float lowL[kChunk];
	float lowR[kChunk];
	float depth[kChunk];
	float maxDepth[kChunk];
	ShapedSamples shaped;

	// level weight: full depth from a peak of 0.35 (about -9.1 dBFS), fading below
	for (int32_t i = 0; i < n; ++i)
		weight[i] = std::min (peak[i] * 2.857143f, 1.f);

	// crossover: two cascaded one-pole low-passes keep the bass out of the stages
	const float ad = driveCoeff;
	for (int32_t i = 0; i < n; ++i)
	{
		driveLow1L = ad * driveLow1L + (1.f - ad) * yL[i];
		driveLow2L = (1.f - ad) * driveLow1L + ad * driveLow2L;
		lowL[i] = driveLow2L;
		yL[i] = yL[i] - lowL[i];
		driveLow1R = ad * driveLow1R + (1.f - ad) * yR[i];
		driveLow2R = (1.f - ad) * driveLow1R + ad * driveLow2R;
		lowR[i] = driveLow2R;
		yR[i] = yR[i] - lowR[i];
		maxDepth[i] = 0.f;
	}

	// Each stage shapes both channels of all its samples in one oversampler call, then
	// runs the tone filter of each channel; the channels share no state, so this equals
	// finishing left first.
	if (overdriveOn)
	{
		for (int32_t i = 0; i < n; ++i)
			depth[i] = weight[i] * overdriveAmount;
		shaped.gather (depth, yL, yR, n, 15.f);
		overdriveOversampler.processStereoBlock<OverdriveShaper> (shaped.left, shaped.right,
		                                                          shaped.drive, shaped.count);
		shaped.blend (depth, yL, yR);
		// toward the 2200 Hz low-pass, by up to half at full depth
		const float ao = overdriveToneCoeff;
		for (int32_t i = 0; i < n; ++i)
		{
			const float f = depth[i];
			overdriveToneL = (1.f - ao) * yL[i] + ao * overdriveToneL;
			yL[i] = (overdriveToneL - yL[i]) * f * 0.5f + yL[i];
			overdriveToneR = (1.f - ao) * yR[i] + ao * overdriveToneR;
			yR[i] = (overdriveToneR - yR[i]) * f * 0.5f + yR[i];
			maxDepth[i] = std::max (maxDepth[i], f);
		}
	}
	if (distortionOn)
	{
		for (int32_t i = 0; i < n; ++i)
			depth[i] = weight[i] * distortionAmount;
		shaped.gather (depth, yL, yR, n, 26.f);
		distortionOversampler.processStereoBlock<DistortionShaper> (shaped.left, shaped.right,
		                                                            shaped.drive, shaped.count);
		shaped.blend (depth, yL, yR);
		// adds the part above the 1800 Hz low-pass
		const float at = distortionToneCoeff;
		for (int32_t i = 0; i < n; ++i)
		{
			const float g = depth[i];
			distortionToneL = at * distortionToneL + (1.f - at) * yL[i];
			yL[i] = (yL[i] - distortionToneL) * g * 0.6f + yL[i];
			distortionToneR = at * distortionToneR + (1.f - at) * yR[i];
			yR[i] = (yR[i] - distortionToneR) * g * 0.6f + yR[i];
			maxDepth[i] = std::max (maxDepth[i], g);
		}
	}
	if (fuzzOn)
	{
		for (int32_t i = 0; i < n; ++i)
		{
			// gate: silent up to a peak of 0.02 (about -34 dBFS), full from 0.09
			const float p = peak[i];
			float gate = 1.f;
			if (p <= 0.02f)
				gate = 0.f;
			else if (p < 0.09f)
				gate = (p - 0.02f) * 14.285712f;
			depth[i] = gate * weight[i] * fuzzAmount;
			maxDepth[i] = std::max (maxDepth[i], depth[i]);
		}
		shaped.gather (depth, yL, yR, n, 50.f);
		fuzzOversampler.processStereoBlock<FuzzShaper> (shaped.left, shaped.right, shaped.drive,
		                                                shaped.count);
		shaped.blend (depth, yL, yR);
	}

	for (int32_t i = 0; i < n; ++i)
	{
		yL[i] = yL[i] + lowL[i];
		yR[i] = yR[i] + lowR[i];
		blockDepth = std::max (blockDepth, maxDepth[i]);
	}
}

void DriveSection::setOversampleStages (int32_t stages)
{
	overdriveOversampler.setActiveStages (stages);
	distortionOversampler.setActiveStages (stages);
	fuzzOversampler.setActiveStages (stages);
}

void DriveSection::clearOversamplerHistories ()
{
	overdriveOversampler.clearHistory ();
	distortionOversampler.clearHistory ();
	fuzzOversampler.clearHistory ();
}

} // namespace BrakCompressorProVST
