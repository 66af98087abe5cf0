#include "staterecordstream.h"

#include "../../parameters/parametertable.h"

#include "base/source/fstreamer.h"

#include <algorithm>
#include <cmath>

namespace BrakCompressorProVST
{

using namespace Steinberg;

namespace
{

// A stored level outside its parameter's range is taken at the range's nearer end, which
// is also what the controller shows: taken as stored, a few hundred decibels of output
// gain make every sample infinite. NaN has no nearer end; the field keeps the value it
// came in with.
float levelInRange (float stored, float kept, ParameterId id)
{
	if (std::isnan (stored))
		return kept;
	const ParameterSpec& spec = *findParameter (id);
	return std::clamp (stored, static_cast<float> (spec.minPlain),
	                   static_cast<float> (spec.maxPlain));
}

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
	record.inputGainDb = levelInRange (a.inputGainDb, record.inputGainDb, kParamInputGain);
	record.thresholdDb = levelInRange (a.thresholdDb, record.thresholdDb, kParamThreshold);
	record.ratioIndex = clampRatioIndex (a.ratioIndex);
	record.attRelIndex = clampAttRelIndex (a.attRelIndex);
	record.autoMakeup = a.autoMakeup;
	record.outputGainDb = levelInRange (a.outputGainDb, record.outputGainDb, kParamOutputGain);
	record.saturationPercent =
	    levelInRange (a.saturationPercent, record.saturationPercent, kParamSaturation);
	record.bypass = a.bypass;
	groups.compressor = true;

	// Group B: the reads stop at the first that fails.
	StateRecord b = record;
	if (s.readInt32 (b.overdriveOn) && s.readFloat (b.overdrivePercent) &&
	    s.readInt32 (b.distortionOn) && s.readFloat (b.distortionPercent) &&
	    s.readInt32 (b.fuzzOn) && s.readFloat (b.fuzzPercent))
	{
		record.overdriveOn = b.overdriveOn;
		record.overdrivePercent =
		    levelInRange (b.overdrivePercent, record.overdrivePercent, kParamOverdrive);
		record.distortionOn = b.distortionOn;
		record.distortionPercent =
		    levelInRange (b.distortionPercent, record.distortionPercent, kParamDistortion);
		record.fuzzOn = b.fuzzOn;
		record.fuzzPercent = levelInRange (b.fuzzPercent, record.fuzzPercent, kParamFuzz);
		groups.drive = true;
	}

	// Groups C and D, one field each.
	float driveFilterHz = 0.f;
	if (s.readFloat (driveFilterHz))
	{
		record.driveFilterHz =
		    levelInRange (driveFilterHz, record.driveFilterHz, kParamDriveFilter);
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
