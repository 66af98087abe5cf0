// The factory presets as a host meets them: every shipped .vstpreset, read by the SDK's
// preset reader into a fresh instance, holds exactly the settings of the preset table;
// damaged presets are refused with a message that says what is wrong.
#include "brakhostrun.h"
#include "bundletesting.h"

#include "hostlib/audiofile.h"
#include "hostlib/hosterror.h"
#include "hostlib/parametersetting.h"
#include "hostlib/presetfile.h"

#include "public.sdk/source/vst/vstpresetfile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace {

using namespace BundleTesting;

struct PresetEntry
{
	std::string name;
	std::vector<std::pair<std::string, std::string>> settings; // title, value as typed
};

std::string trim (const std::string& text)
{
	const auto first = text.find_first_not_of (" \t\r");
	if (first == std::string::npos)
		return {};
	return text.substr (first, text.find_last_not_of (" \t\r") - first + 1);
}

std::vector<PresetEntry> readTable ()
{
	std::ifstream in (std::string (BRAK_SOURCE_DIR) + "/resource/presets/presets.txt");
	std::vector<PresetEntry> table;
	std::string line;
	while (std::getline (in, line))
	{
		line = trim (line);
		if (line.empty () || line[0] == '#')
			continue;
		if (line.front () == '[' && line.back () == ']')
			table.push_back ({line.substr (1, line.size () - 2), {}});
		else if (!table.empty () && line.find ('=') != std::string::npos)
			table.back ().settings.push_back (
			    {line.substr (0, line.find ('=')), line.substr (line.find ('=') + 1)});
	}
	return table;
}

std::string presetPath (const std::string& name)
{
	return std::string (BRAK_BINARY_DIR) + "/presets/" + name + ".vstpreset";
}

std::vector<uint8_t> readBytes (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	return std::vector<uint8_t> (std::istreambuf_iterator<char> (in), {});
}

void writeBytes (const std::string& path, const std::vector<uint8_t>& bytes)
{
	std::ofstream out (path, std::ios::binary | std::ios::trunc);
	out.write (reinterpret_cast<const char*> (bytes.data ()), std::streamsize (bytes.size ()));
}

// Every setting's normalised value as a controller shows it.
std::map<ParamID, ParamValue> settingsOf (IEditController& controller)
{
	std::map<ParamID, ParamValue> values;
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (i, info) == kResultOk &&
		    (info.flags & ParameterInfo::kIsReadOnly) == 0)
			values[info.id] = controller.getParamNormalized (info.id);
	}
	return values;
}

// A new instance's settings with the table's settings on top, each read by the plug-in's
// own controller as a host reads typed text.
std::map<ParamID, ParamValue> expectedSettings (const PresetEntry& entry)
{
	PluginInstance fresh (loadBundle ());
	std::map<ParamID, ParamValue> values = settingsOf (*fresh.controller ());
	for (const auto& [title, value] : entry.settings)
	{
		const auto a = Host::resolveSetting (*fresh.controller (), title, value);
		values[a.id] = a.normalized;
	}
	return values;
}

// The state record keeps plain values as float32 and the controller converts them back
// with its own formulas; normalised values of settings typed with at most one decimal
// therefore agree to double-precision rounding of that conversion (far below 1e-9).
constexpr double kNormalizedTolerance = 1e-9;

void expectSameSettings (const std::map<ParamID, ParamValue>& expected,
                         const std::map<ParamID, ParamValue>& actual, const std::string& what)
{
	ASSERT_EQ (expected.size (), actual.size ()) << what;
	for (const auto& [id, value] : expected)
		EXPECT_NEAR (actual.at (id), value, kNormalizedTolerance) << what << ", parameter " << id;
}

TEST (FactoryPresets, TheTableNamesEightToTwelveUsablePresetsAndEachIsBuilt)
{
	const auto table = readTable ();
	EXPECT_GE (table.size (), 8u);
	EXPECT_LE (table.size (), 12u);
	for (const auto& entry : table)
	{
		EXPECT_FALSE (entry.settings.empty ()) << entry.name;
		EXPECT_FALSE (readBytes (presetPath (entry.name)).empty ()) << presetPath (entry.name);
	}
}

TEST (FactoryPresets, EachLoadsThroughTheSdkReaderIntoProcessorAndControllerExactly)
{
	for (const auto& entry : readTable ())
	{
		SCOPED_TRACE (entry.name);
		const auto expected = expectedSettings (entry);

		PluginInstance plugin (loadBundle ());
		std::vector<uint8_t> bytes = readBytes (presetPath (entry.name));
		ResizableMemoryIBStream stream;
		stream.write (bytes.data (), int32 (bytes.size ()), nullptr);
		stream.rewind ();
		const FUID classId = FUID::fromTUID (plugin.processorClassId ().data ());
		ASSERT_TRUE (PresetFile::loadPreset (&stream, classId, &plugin.component (),
		                                     plugin.controller ()));

		expectSameSettings (expected, settingsOf (*plugin.controller ()), "controller");

		// What the processor now holds, read back through its own state by a third,
		// untouched controller.
		PluginInstance reader (loadBundle ());
		ResizableMemoryIBStream state;
		ASSERT_EQ (plugin.component ().getState (&state), kResultOk);
		state.rewind ();
		ASSERT_EQ (reader.controller ()->setComponentState (&state), kResultOk);
		expectSameSettings (expected, settingsOf (*reader.controller ()), "processor");
	}
}

// brakhost render --preset gives what the same settings typed with --set give, and a
// --set after the preset wins.
TEST (FactoryPresets, RenderWithAPresetMatchesRenderWithItsSettings)
{
	// A preset with a drive stage, so that a preset left unapplied shows.
	const auto table = readTable ();
	const auto found = std::find_if (table.begin (), table.end (),
	                                 [] (const PresetEntry& e) { return e.name == "Bass Grit"; });
	ASSERT_NE (found, table.end ());
	const PresetEntry& entry = *found;
	const std::string base = testing::TempDir () + "preset-render-" + std::to_string (::getpid ());
	Host::AudioData tone;
	tone.sampleRate = 48000.0;
	tone.channels.assign (2, std::vector<float> (24000));
	for (int32 c = 0; c < 2; ++c)
		fillSignal (tone.channels[size_t (c)].data (), 24000, c);
	Host::writeFloatWav (base + "-in.wav", tone);

	std::vector<std::string> typed = {"render", BRAK_BUNDLE_DIR, base + "-in.wav",
	                                  base + "-typed.wav"};
	for (const auto& [title, value] : entry.settings)
		typed.insert (typed.end (), {"--set", title + "=" + value});
	typed.insert (typed.end (), {"--set", "Saturation=60"});
	ASSERT_EQ (BrakhostRun::runBrakhost (typed).exitCode, 0);
	ASSERT_EQ (BrakhostRun::runBrakhost ({"render", BRAK_BUNDLE_DIR, base + "-in.wav",
	                                      base + "-preset.wav", "--preset", presetPath (entry.name),
	                                      "--set", "Saturation=60"})
	               .exitCode,
	           0);

	const auto a = Host::readAudioFile (base + "-typed.wav");
	const auto b = Host::readAudioFile (base + "-preset.wav");
	for (const char* suffix : {"-in.wav", "-typed.wav", "-preset.wav"})
		std::remove ((base + suffix).c_str ());
	ASSERT_EQ (a.channels.size (), b.channels.size ());
	// A preset hands the processor its settings as float32 plain values, a parameter change
	// as doubles; the per-block amounts are narrowed to float either way, so the two
	// renders agree to a few float roundings of samples below 1.
	constexpr float kTolerance = 1e-5f;
	for (size_t c = 0; c < a.channels.size (); ++c)
		for (size_t i = 0; i < a.channels[c].size (); ++i)
			ASSERT_NEAR (a.channels[c][i], b.channels[c][i], kTolerance) << "sample " << i;
}

// Damaged copies of a shipped preset, each in its own file.
class DamagedPreset : public testing::Test
{
protected:
	void SetUp () override
	{
		original = readBytes (presetPath (readTable ().front ().name));
		ASSERT_GT (original.size (), 48u);
	}
	void TearDown () override { std::remove (path.c_str ()); }

	// The settings the instance holds must not have moved when a preset is refused.
	void expectRefused (const std::vector<uint8_t>& bytes, const std::string& reason)
	{
		writeBytes (path, bytes);
		PluginInstance plugin (loadBundle ());
		const auto before = settingsOf (*plugin.controller ());
		const auto stateBefore = readState (plugin.component ());
		try
		{
			Host::applyPreset (plugin, path);
			ADD_FAILURE () << "accepted a preset that should be refused for: " << reason;
		}
		catch (const Host::HostError& e)
		{
			EXPECT_NE (std::string (e.what ()).find (reason), std::string::npos) << e.what ();
		}
		EXPECT_EQ (settingsOf (*plugin.controller ()), before);
		ASSERT_TRUE (stateBefore);
		EXPECT_EQ (readState (plugin.component ())->bytes, stateBefore->bytes);

		// brakhost says the same and fails.
		const auto run = BrakhostRun::runBrakhost ({"preset", "show", BRAK_BUNDLE_DIR, path});
		EXPECT_EQ (run.exitCode, 1);
		EXPECT_NE (run.errors.find (reason), std::string::npos) << run.errors;
	}

	// The 32 ASCII characters of the class ID follow the 'VST3' tag and the version.
	static constexpr size_t kClassIdOffset = 8;

	std::vector<uint8_t> original;
	const std::string path =
	    testing::TempDir () + "damaged-preset-" + std::to_string (::getpid ()) + ".vstpreset";
};

TEST_F (DamagedPreset, AnotherClassIdIsRefused)
{
	auto bytes = original;
	bytes[kClassIdOffset] = bytes[kClassIdOffset] == '0' ? '1' : '0';
	expectRefused (bytes, "belongs to the class");
}

TEST_F (DamagedPreset, AFileCutShortIsRefused)
{
	// The chunk list sits at the end; a cut file loses it.
	auto bytes = original;
	bytes.resize (bytes.size () / 2);
	expectRefused (bytes, "truncated");
}

TEST_F (DamagedPreset, AWellFormedFileWithAShortProcessorChunkIsRefused)
{
	// A structurally sound preset whose processor record stops after 40 of its bytes: the
	// processor itself would take it in part, the host must not.
	PluginInstance plugin (loadBundle ());
	ResizableMemoryIBStream full;
	ASSERT_EQ (plugin.component ().getState (&full), kResultOk);
	ResizableMemoryIBStream shortState;
	shortState.write (const_cast<void*> (full.getData ()), 40, nullptr);
	shortState.rewind ();
	ResizableMemoryIBStream file;
	ASSERT_TRUE (PresetFile::savePreset (
	    &file, FUID::fromTUID (plugin.processorClassId ().data ()), &shortState));
	const auto* data = static_cast<const uint8_t*> (file.getData ());
	expectRefused (std::vector<uint8_t> (data, data + file.getCursor ()), "truncated");
}

} // namespace
} // namespace BrakCompressorProVST
