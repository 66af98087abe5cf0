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

	const float r = 1.f / static_cast<float> (sampleRate);
	driveCoeff = std::exp (static_cast<float> (s.driveFilterHz) * -6.2831855f * r); // 2 pi f / fs
	overdriveToneCoeff = std::exp (r * -13823.008f);   // 2 pi 2200 / fs
	distortionToneCoeff = std::exp (r * -11309.733f);  // 2 pi 1800 / fs
	overdriveAmount = static_cast<float> (s.overdrivePercent * 0.01);
	distortionAmount = static_cast<float> (s.distortionPercent * 0.01);
	fuzzAmount = static_cast<float> (s.fuzzPercent * 0.01);
}

void DriveSection::processSample (float& yL, float& yR, float peak) noexcept
{
	// level weight: full depth from a peak of 0.35 (about -9.1 dBFS), fading below
	const float weight = std::min (peak * 2.857143f, 1.f);

	// crossover: two cascaded one-pole low-passes keep the bass out of the stages
	const float ad = driveCoeff;
	driveLow1L = ad * driveLow1L + (1.f - ad) * yL;
	driveLow2L = (1.f - ad) * driveLow1L + ad * driveLow2L;
	const float lowL = driveLow2L;
	yL = yL - lowL;
	driveLow1R = ad * driveLow1R + (1.f - ad) * yR;
	driveLow2R = (1.f - ad) * driveLow1R + ad * driveLow2R;
	const float lowR = driveLow2R;
	yR = yR - lowR;

	// Each stage shapes both channels in one oversampler call, then runs the tone filter of
	// each channel; the channels share no state, so this equals finishing left first.
	float depth = 0.f;
	if (overdriveOn)
	{
		const float f = weight * overdriveAmount;
		if (f > kMinShapingDepth)
		{
			float zL = yL;
			float zR = yR;
			overdriveOversampler.processStereo<OverdriveShaper> (zL, zR, 1.f + 15.f * f);
			yL = (zL - yL) * f + yL;
			yR = (zR - yR) * f + yR;
		}
		// toward the 2200 Hz low-pass, by up to half at full depth
		const float ao = overdriveToneCoeff;
		overdriveToneL = (1.f - ao) * yL + ao * overdriveToneL;
		yL = (overdriveToneL - yL) * f * 0.5f + yL;
		overdriveToneR = (1.f - ao) * yR + ao * overdriveToneR;
		yR = (overdriveToneR - yR) * f * 0.5f + yR;
		depth = std::max (depth, f);
	}
	if (distortionOn)
	{
		const float g = weight * distortionAmount;
		if (g > kMinShapingDepth)
		{
			float zL = yL;
			float zR = yR;
			distortionOversampler.processStereo<DistortionShaper> (zL, zR, 1.f + 26.f * g);
			yL = (zL - yL) * g + yL;
			yR = (zR - yR) * g + yR;
		}
		// adds the part above the 1800 Hz low-pass
		const float at = distortionToneCoeff;
		distortionToneL = at * distortionToneL + (1.f - at) * yL;
		yL = (yL - distortionToneL) * g * 0.6f + yL;
		distortionToneR = at * distortionToneR + (1.f - at) * yR;
		yR = (yR - distortionToneR) * g * 0.6f + yR;
		depth = std::max (depth, g);
	}
	if (fuzzOn)
	{
		// gate: silent up to a peak of 0.02 (about -34 dBFS), full from 0.09
		float gate = 1.f;
		if (peak <= 0.02f)
			gate = 0.f;
		else if (peak < 0.09f)
			gate = (peak - 0.02f) * 14.285712f;
		const float h = gate * weight * fuzzAmount;
		if (h > kMinShapingDepth)
		{
			float zL = yL;
			float zR = yR;
			fuzzOversampler.processStereo<FuzzShaper> (zL, zR, 1.f + 50.f * h);
			yL = (zL - yL) * h + yL;
			yR = (zR - yR) * h + yR;
		}
		depth = std::max (depth, h);
	}

	yL = yL + lowL;
	yR = yR + lowR;
	blockDepth = std::max (blockDepth, depth);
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
