#include "compressorcore.h"

namespace BrakCompressorProVST {

void CompressorCore::updateEnvelopeCoefficients (int32_t, double) {}
void CompressorCore::reset () { gainReductionDb = 0.f; }
void CompressorCore::prepareBlock (const Settings&, double) {}

CompressorCore::Input CompressorCore::inputStage (float uL, float uR) noexcept
{
	return {uL, uR, 0.f};
}

void CompressorCore::compress (float&, float&, float) noexcept {}
void CompressorCore::outputStage (float&, float&) noexcept {}

} // namespace BrakCompressorProVST
