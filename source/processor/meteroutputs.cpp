/*
 * Turns the measurements of one block into parameter points for the host. The normal and the
 * bypass entry both go through one routine, which fixes the order and scales the levels, so the
 * two cases differ only in the values they pass.
 */
#include "meteroutputs.h"

#include "../dsp/meterscale.h"
#include "../dsp/signalchain.h"
#include "../parameters/parameterid.h"

namespace BrakCompressorProVST {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

void writePoint (IParameterChanges& changes, ParamID id, float value)
{
	int32 queueIndex = 0;
	if (IParamValueQueue* queue = changes.addParameterData (id, queueIndex))
	{
		int32 pointIndex = 0;
		queue->addPoint (0, static_cast<ParamValue> (value), pointIndex);
	}
}

// The four levels come in as raw peaks and are scaled here, but reduction and drive are written as
// given, so callers must pass them already in meter range.
void writeSix (IParameterChanges& changes, float reduction, float drive, float inL, float inR,
               float outL, float outR)
{
	// both input meters first, then both output meters, although the IDs interleave
	writePoint (changes, kParamGainReduction, reduction);
	writePoint (changes, kParamDriveMeter, drive);
	writePoint (changes, kParamInputLevelL, levelToMeter (inL));
	writePoint (changes, kParamInputLevelR, levelToMeter (inR));
	writePoint (changes, kParamOutputLevelL, levelToMeter (outL));
	writePoint (changes, kParamOutputLevelR, levelToMeter (outR));
}

} // namespace

void writeMeterOutputs (IParameterChanges& changes, const BlockMeters& m)
{
	writeSix (changes, gainReductionToMeter (m.gainReductionDb), m.driveDepth, m.inputPeakL,
	          m.inputPeakR, m.outputPeakL, m.outputPeakR);
}

void writeBypassMeterOutputs (IParameterChanges& changes, float peakL, float peakR)
{
	// The zeros are final meter values and skip the reduction scaling.
	writeSix (changes, 0.f, 0.f, peakL, peakR, peakL, peakR);
}

} // namespace BrakCompressorProVST
