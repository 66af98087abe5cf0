#pragma once

#include "../dsp/settings.h"

#include <atomic>
#include <cstdint>

namespace BrakCompressorProVST {

// The settings as the processor holds them between blocks. The parameter intake writes
// them on the audio thread and a state restore on the main thread; every field is an
// atomic scalar, so a block that overlaps a restore reads each value whole (it may see
// some restored values and not yet others; the next block sees them all).
struct SharedSettings
{
	template <typename T>
	struct Field
	{
		std::atomic<T> value;
		Field (T v) : value (v) {}
		operator T () const { return value.load (std::memory_order_relaxed); }
		Field& operator= (T v)
		{
			value.store (v, std::memory_order_relaxed);
			return *this;
		}
	};

	Field<double> inputGainDb {Settings {}.inputGainDb};
	Field<double> thresholdDb {Settings {}.thresholdDb};
	Field<int32_t> ratioIndex {Settings {}.ratioIndex};
	Field<int32_t> attRelIndex {Settings {}.attRelIndex};
	Field<bool> autoMakeup {Settings {}.autoMakeup};
	Field<double> outputGainDb {Settings {}.outputGainDb};
	Field<double> saturationPercent {Settings {}.saturationPercent};
	Field<bool> bypass {Settings {}.bypass};
	Field<bool> overdriveOn {Settings {}.overdriveOn};
	Field<double> overdrivePercent {Settings {}.overdrivePercent};
	Field<bool> distortionOn {Settings {}.distortionOn};
	Field<double> distortionPercent {Settings {}.distortionPercent};
	Field<bool> fuzzOn {Settings {}.fuzzOn};
	Field<double> fuzzPercent {Settings {}.fuzzPercent};
	Field<double> driveFilterHz {Settings {}.driveFilterHz};
	Field<int32_t> oversampleIndex {Settings {}.oversampleIndex};

	static_assert (std::atomic<double>::is_always_lock_free, "settings must be lock-free");

	Settings snapshot () const
	{
		Settings s;
		s.inputGainDb = inputGainDb;
		s.thresholdDb = thresholdDb;
		s.ratioIndex = ratioIndex;
		s.attRelIndex = attRelIndex;
		s.autoMakeup = autoMakeup;
		s.outputGainDb = outputGainDb;
		s.saturationPercent = saturationPercent;
		s.bypass = bypass;
		s.overdriveOn = overdriveOn;
		s.overdrivePercent = overdrivePercent;
		s.distortionOn = distortionOn;
		s.distortionPercent = distortionPercent;
		s.fuzzOn = fuzzOn;
		s.fuzzPercent = fuzzPercent;
		s.driveFilterHz = driveFilterHz;
		s.oversampleIndex = oversampleIndex;
		return s;
	}
};

} // namespace BrakCompressorProVST
