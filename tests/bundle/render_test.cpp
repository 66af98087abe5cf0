// Offline rendering through the bundle: the result must not depend on how the host cuts
// the audio into blocks, and mono and stereo files keep their layout.
#include "bundletesting.h"

#include "hostlib/render.h"

namespace BrakCompressorProVST {
namespace BundleTesting {
namespace {

Host::AudioData testAudio (int channels, double seconds)
{
	Host::AudioData audio;
	audio.sampleRate = 48000.0;
	const auto frames = static_cast<int32> (seconds * audio.sampleRate);
	audio.channels.assign (static_cast<size_t> (channels), std::vector<float> (size_t (frames)));
	for (int c = 0; c < channels; ++c)
		fillSignal (audio.channels[size_t (c)].data (), frames, c);
	return audio;
}

// Compression, saturation and every drive stage at 8x: all the state that has to carry
// over from one block to the next.
const std::vector<ParameterPoint> kBusySettings = {
    {kParamThreshold, 0.5, 0},    {kParamRatio, 0.5, 0},          {kParamSaturation, 0.7, 0},
    {kParamAttRel, 1.0, 0},       {kParamAutoMakeup, 1.0, 0},     {kParamOverdriveOn, 1.0, 0},
    {kParamDistortionOn, 1.0, 0}, {kParamFuzzOn, 1.0, 0},         {kParamOversample, 0.5, 0},
    {kParamInputGain, 0.7, 0},    {kParamDriveFilter, 0.2, 0},
};

TEST (Render, ResultDoesNotDependOnTheBlockSize)
{
	auto module = loadBundle ();
	const Host::AudioData input = testAudio (2, 0.5);
	std::vector<Host::AudioData> results;
	for (const int32 block : {512, 37, 1})
	{
		PluginInstance plugin (module);
		results.push_back (Host::renderAudio (plugin, input, kBusySettings, block));
	}
	for (size_t r = 1; r < results.size (); ++r)
	{
		ASSERT_EQ (results[r].channels.size (), 2u);
		for (size_t c = 0; c < 2; ++c)
			for (size_t i = 0; i < results[0].channels[c].size (); ++i)
				// Every sample goes through the same single-precision arithmetic whatever
				// the block size, so the results agree exactly.
				ASSERT_EQ (results[r].channels[c][i], results[0].channels[c][i])
				    << "run " << r << " channel " << c << " sample " << i;
	}
}

TEST (Render, KeepsMonoMonoAndStereoStereo)
{
	auto module = loadBundle ();
	for (const int channels : {1, 2})
	{
		PluginInstance plugin (module);
		const Host::AudioData input = testAudio (channels, 0.1);
		const Host::AudioData output = Host::renderAudio (plugin, input, {}, 256);
		EXPECT_EQ (output.channels.size (), size_t (channels));
		EXPECT_EQ (output.frames (), input.frames ());
		EXPECT_EQ (output.sampleRate, input.sampleRate);
	}
}

} // namespace
} // namespace BundleTesting
} // namespace BrakCompressorProVST
