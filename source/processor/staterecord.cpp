#include "staterecord.h"

#include "base/source/fstreamer.h"

#include <cmath>

namespace BrakCompressorProVST {

using namespace Steinberg;

namespace {

// A stored level that is not a number or infinite keeps the value the field came in with:
// taken as stored, it would turn every following sample into NaN in the processor and
// show a knob without a position in the controller.
float finiteOr (float stored, float kept) { return std::isfinite (stored) ? stored : kept; }

} // namespace

StateGroups readStateRecord (IBStream& stream, StateRecord& record)
{
	IBStreamer s (&stream, kLittleEndian);
	StateGroups groups;

	// Group A: read everything before assigning anything.
	StateRecord a = record;
	if (!s.readFloat (a.inputGainDb) || !s.readFloat (a.thresholdDb) ||
	    !s.readInt32 (a.ratioIndex) || !s.readInt32 (a.attRelIndex) ||
	    !s.readInt32 (a.autoMakeup) || !s.readFloat (a.outputGainDb) ||
	    !s.readFloat (a.saturationPercent))
		return groups;
	// unchecked: a 28-byte record restores with bypass off
	if (!s.readInt32 (a.bypass))
		a.bypass = 0;
	record.inputGainDb = finiteOr (a.inputGainDb, record.inputGainDb);
	record.thresholdDb = finiteOr (a.thresholdDb, record.thresholdDb);
	record.ratioIndex = clampRatioIndex (a.ratioIndex);
	record.attRelIndex = clampAttRelIndex (a.attRelIndex);
	record.autoMakeup = a.autoMakeup;
	record.outputGainDb = finiteOr (a.outputGainDb, record.outputGainDb);
	record.saturationPercent = finiteOr (a.saturationPercent, record.saturationPercent);
	record.bypass = a.bypass;
	groups.compressor = true;

	// Group B: the reads stop at the first that fails.
	StateRecord b = record;
	if (s.readInt32 (b.overdriveOn) && s.readFloat (b.overdrivePercent) &&
	    s.readInt32 (b.distortionOn) && s.readFloat (b.distortionPercent) &&
	    s.readInt32 (b.fuzzOn) && s.readFloat (b.fuzzPercent))
	{
		record.overdriveOn = b.overdriveOn;
		record.overdrivePercent = finiteOr (b.overdrivePercent, record.overdrivePercent);
		record.distortionOn = b.distortionOn;
		record.distortionPercent = finiteOr (b.distortionPercent, record.distortionPercent);
		record.fuzzOn = b.fuzzOn;
		record.fuzzPercent = finiteOr (b.fuzzPercent, record.fuzzPercent);
		groups.drive = true;
	}

	// Groups C and D, one field each.
	float driveFilterHz = 0.f;
	if (s.readFloat (driveFilterHz))
	{
		record.driveFilterHz = finiteOr (driveFilterHz, record.driveFilterHz);
		groups.driveFilter = true;
	}
	int32 oversampleIndex = 0;
	if (s.readInt32 (oversampleIndex))
	{
		record.oversampleIndex = clampOversampleIndex (oversampleIndex);
		groups.oversampling = true;
	}
	return groups;
}

void writeStateRecord (IBStream& stream, const StateRecord& r)
{
	IBStreamer s (&stream, kLittleEndian);
	s.writeFloat (r.inputGainDb);
	s.writeFloat (r.thresholdDb);
	s.writeInt32 (r.ratioIndex);
	s.writeInt32 (r.attRelIndex);
	s.writeInt32 (r.autoMakeup);
	s.writeFloat (r.outputGainDb);
	s.writeFloat (r.saturationPercent);
	s.writeInt32 (r.bypass);
	s.writeInt32 (r.overdriveOn);
	s.writeFloat (r.overdrivePercent);
	s.writeInt32 (r.distortionOn);
	s.writeFloat (r.distortionPercent);
	s.writeInt32 (r.fuzzOn);
	s.writeFloat (r.fuzzPercent);
	s.writeFloat (r.driveFilterHz);
	s.writeInt32 (r.oversampleIndex);
}

} // namespace BrakCompressorProVST
