// The oversampler's runs on 8-lane vectors (AVX2). This unit alone is built with AVX2
// enabled and the oversampler calls into it only when the CPU has AVX2. It instantiates
// the run templates only on its own 8-lane type, and calls no inline function of the
// headers that is not a template on that type: the same inline function compiled in two
// units is merged by the linker, and an AVX2 copy could then run on any CPU. Keep it that
// way when editing.
//
// The arithmetic per lane is exactly that of the four-lane path; only the width differs.

#include "driveshapers.h"
#include "halfbandoversampler.h"

namespace BrakCompressorProVST {
namespace {

typedef float f8 __attribute__ ((vector_size (32)));

template <int32_t Stages, typename Shaper>
void runWide (OversamplerStage* stages, float* left, float* right, const float* drive,
              int32_t count) noexcept
{
	halfband::runPhasesStereo<f8, Stages, Shaper> (stages, left, right, drive, count);
}

} // namespace

namespace halfband {

template <typename Shaper>
void processRunWide (OversamplerStage* stages, int32_t stageCount, float* left, float* right,
                     const float* drive, int32_t count) noexcept
{
	switch (stageCount)
	{
		case 1: runWide<1, Shaper> (stages, left, right, drive, count); break;
		case 2: runWide<2, Shaper> (stages, left, right, drive, count); break;
		case 3: runWide<3, Shaper> (stages, left, right, drive, count); break;
		case 4: runWide<4, Shaper> (stages, left, right, drive, count); break;
		default: runWide<5, Shaper> (stages, left, right, drive, count); break;
	}
}

template void processRunWide<OverdriveShaper> (OversamplerStage*, int32_t, float*, float*,
                                               const float*, int32_t) noexcept;
template void processRunWide<DistortionShaper> (OversamplerStage*, int32_t, float*, float*,
                                                const float*, int32_t) noexcept;
template void processRunWide<FuzzShaper> (OversamplerStage*, int32_t, float*, float*,
                                          const float*, int32_t) noexcept;

} // namespace halfband
} // namespace BrakCompressorProVST
