/*
 * Checks the translation between LV2 port numbers and the editor's parameters in both directions,
 * without a window or a host. One function turns a port event into a role, a parameter and the
 * value to show; the other turns an edit into a port and the value to write. Either returns an
 * empty optional for input it does not accept. Settings start at port 4 in table order and meters
 * follow from port 20. Port 11 carries "enabled", the inverse of BYPASS, so both directions must
 * flip it; the last test chains them to show that they agree.
 */
#include "lv2/ui/portbinding.h"
#include "parameters/parametertable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace BrakCompressorProVST {
namespace Lv2 {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN ();
constexpr float kInf = std::numeric_limits<float>::infinity ();

// One port event and what the editor should make of it: value is what the host sends, shown is
// what remains after clamping, inverting or scaling.
struct PortCase
{
	const char* what;
	uint32_t port;
	float value;
	PortRole role;
	uint32_t id;
	float shown;
};

TEST (PortBinding, PortEventsBecomeControlValuesAndMeterLevels)
{
	// Settings keep their plain units and are clamped to their range. Enabled is clamped before it
	// is inverted: -5 becomes 0, shown as bypass 1. Gain reduction is divided by its 20 dB full
	// scale, so 10 gives 0.5 and 45 gives 2.25, held at 1.
	const PortCase cases[] = {
	    {"input gain in dB", 4, -6.5f, PortRole::setting, kParamInputGain, -6.5f},
	    {"input gain above its range", 4, 1e9f, PortRole::setting, kParamInputGain, 24.f},
	    {"threshold below its range", 5, -1e9f, PortRole::setting, kParamThreshold, -60.f},
	    {"ratio step", 6, 7.f, PortRole::setting, kParamRatio, 7.f},
	    {"enabled 1 is bypass off", 11, 1.f, PortRole::setting, kParamBypass, 0.f},
	    {"enabled 0 is bypass on", 11, 0.f, PortRole::setting, kParamBypass, 1.f},
	    {"enabled out of range", 11, -5.f, PortRole::setting, kParamBypass, 1.f},
	    {"crossover in Hz", 18, 250.f, PortRole::setting, kParamDriveFilter, 250.f},
	    {"oversample index", 19, 4.f, PortRole::setting, kParamOversample, 4.f},
	    {"gain reduction 10 of 20 dB", 20, 10.f, PortRole::meter, kParamGainReduction, 0.5f},
	    {"gain reduction beyond full scale", 20, 45.f, PortRole::meter, kParamGainReduction, 1.f},
	    {"negative level", 22, -0.5f, PortRole::meter, kParamInputLevelL, 0.f},
	    {"output right level", 25, 0.25f, PortRole::meter, kParamOutputLevelR, 0.25f},
	};
	for (const PortCase& c : cases)
	{
		SCOPED_TRACE (c.what);
		const auto target = editorValueOfPort (c.port, c.value);
		ASSERT_TRUE (target.has_value ());
		EXPECT_EQ (target->role, c.role);
		EXPECT_EQ (target->id, c.id);
		EXPECT_FLOAT_EQ (target->value, c.shown);
	}
}

TEST (PortBinding, AudioPortsUnknownPortsAndNonFiniteValuesMeanNothing)
{
	// 26 is the first number past the last meter. The value 0.5 is finite, so a refusal can only
	// be due to the port.
	for (uint32_t port : {0u, 1u, 2u, 3u, 26u, 999u, 0xffffffffu})
		EXPECT_FALSE (editorValueOfPort (port, 0.5f).has_value ()) << port;
	for (uint32_t port : {4u, 11u, 19u, 20u, 25u})
		for (float bad : {kNaN, kInf, -kInf})
			EXPECT_FALSE (editorValueOfPort (port, bad).has_value ()) << port << " " << bad;
}

TEST (PortBinding, EditsWriteTheSettingsPortInPlainUnits)
{
	struct EditCase
	{
		uint32_t id;
		float plain;
		uint32_t port;
		float written;
	};
	// Apart from bypass, which is written as 1 - plain, the values pass through unchanged, so they
	// are compared exactly.
	const EditCase cases[] = {
	    {kParamInputGain, -3.25f, 4, -3.25f}, {kParamThreshold, -20.f, 5, -20.f},
	    {kParamBypass, 1.f, 11, 0.f},         {kParamBypass, 0.f, 11, 1.f},
	    {kParamFuzz, 75.f, 17, 75.f},         {kParamOversample, 2.f, 19, 2.f},
	};
	for (const EditCase& c : cases)
	{
		const auto write = portWriteOfEdit (c.id, c.plain);
		ASSERT_TRUE (write.has_value ()) << c.id;
		EXPECT_EQ (write->port, c.port);
		EXPECT_EQ (write->value, c.written);
	}
	// Meters are not written, unknown identifiers and non-finite values neither.
	for (uint32_t id : {uint32_t (kParamGainReduction), uint32_t (kParamOutputLevelR), 0u, 999u})
		EXPECT_FALSE (portWriteOfEdit (id, 0.5f).has_value ()) << id;
	// The identifier is a valid setting here, so it is the NaN that causes the refusal.
	EXPECT_FALSE (portWriteOfEdit (kParamInputGain, kNaN).has_value ());
}

TEST (PortBinding, EverySettingRoundTripsThroughItsPort)
{
	// What the UI writes, the host echoes back as a port event: the control must land on
	// the value it sent, at either end of its range.
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		// For bypass the two ends swap on the way out and swap back on return: plain 1 is written
		// as 0 and read as 1.
		for (const double plain : {spec.minPlain, spec.maxPlain})
		{
			const auto write = portWriteOfEdit (spec.id, float (plain));
			ASSERT_TRUE (write.has_value ()) << spec.title;
			// Ties the port number to the table order: moving a row in the table would move its
			// port.
			EXPECT_EQ (write->port, 4u + uint32_t (i));
			const auto back = editorValueOfPort (write->port, write->value);
			ASSERT_TRUE (back.has_value ()) << spec.title;
			EXPECT_EQ (back->id, uint32_t (spec.id));
			EXPECT_EQ (back->role, PortRole::setting);
			EXPECT_EQ (back->value, float (plain)) << spec.title;
		}
	}
}

} // namespace
} // namespace Lv2
} // namespace BrakCompressorProVST
