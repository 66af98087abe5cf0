/*
 * Converts a block's peaks and decibel figures into meter values, by separate routes for processed
 * and bypassed blocks.
 */
#include "metervalues.h"

#include "../dsp/meterscale.h"
#include "../dsp/signalchain.h"

namespace BrakCompressorProVST {

MeterValues processedMeterValues (const BlockMeters& m) noexcept
{
	MeterValues v;
	v.gainReduction = gainReductionToMeter (m.gainReductionDb);
	v.drive = m.driveDepth;
	v.inputLeft = levelToMeter (m.inputPeakL);
	v.inputRight = levelToMeter (m.inputPeakR);
	v.outputLeft = levelToMeter (m.outputPeakL);
	v.outputRight = levelToMeter (m.outputPeakR);
	return v;
}

MeterValues bypassedMeterValues (float peakL, float peakR) noexcept
{
	// Gain reduction and drive keep their starting zeros, so neither carries over a figure from an
	// earlier block.
	MeterValues v;
	v.inputLeft = levelToMeter (peakL);
	v.inputRight = levelToMeter (peakR);
	v.outputLeft = v.inputLeft;
	v.outputRight = v.inputRight;
	return v;
}

} // namespace BrakCompressorProVST
