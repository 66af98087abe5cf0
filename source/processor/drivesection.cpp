#include "drivesection.h"

namespace BrakCompressorProVST {

DriveSection::DriveSection () = default;

void DriveSection::reset () {}

void DriveSection::prepareBlock (const Settings& s, double)
{
	active = s.overdriveOn || s.distortionOn || s.fuzzOn;
	blockDepth = 0.f;
}

void DriveSection::processSample (float&, float&, float) noexcept {}

void DriveSection::setOversampleStages (int32_t stages)
{
	oversampleStages.store (stages, std::memory_order_relaxed);
}

int32_t DriveSection::getOversampleStages () const
{
	return oversampleStages.load (std::memory_order_relaxed);
}

void DriveSection::clearOversamplerHistories () {}

} // namespace BrakCompressorProVST
