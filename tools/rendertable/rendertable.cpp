// brak_rendertable: renders one fixed test signal through a bundle for a table of settings,
// so that builds of the plug-in for different platforms can be compared sample by sample.
//
//   brak_rendertable render BUNDLE OUT     every case, one after the other, into OUT
//                                          (raw little-endian 32-bit floats)
//   brak_rendertable compare A B [LIMIT]   case by case: bit-identical or the largest
//                                          difference; fails above LIMIT (default 1e-6)
//
// Built for Linux (x86_64 and arm64) and for Windows from the same source; the cross builds
// run it under their emulators (qemu, Wine).
// Nothing here depends on the platform beyond the module loader, so any difference in the
// outputs comes from the plug-in (its compiler, maths library or run-time choices).
#include "hostlib/hosterror.h"
#include "hostlib/module.h"
#include "hostlib/parametersetting.h"
#include "hostlib/plugininstance.h"
#include "hostlib/render.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace BrakCompressorProVST::Host;

namespace {

struct RenderCase
{
	const char* name;
	int channels;
	std::vector<const char*> settings; // "Title=value", as a user types them
};

// A firm compressor with make-up, each drive stage alone at three oversampling factors,
// bypass, and a mono instance.
const std::vector<RenderCase>& renderCases ()
{
	static const std::vector<RenderCase> cases = {
	    {"compressor with make-up", 2,
	     {"Threshold=-30", "Ratio=4:1", "Att/Rel=1176", "Auto Makeup=1", "Saturation=40"}},
	    {"overdrive OFF", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=OFF"}},
	    {"overdrive 4X", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=4X"}},
	    {"overdrive 32X", 2, {"Overdrive On=1", "Overdrive=70", "Oversample=32X"}},
	    {"distortion OFF", 2, {"Distortion On=1", "Distortion=70", "Oversample=OFF"}},
	    {"distortion 4X", 2, {"Distortion On=1", "Distortion=70", "Oversample=4X"}},
	    {"distortion 32X", 2, {"Distortion On=1", "Distortion=70", "Oversample=32X"}},
	    {"fuzz OFF", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=OFF"}},
	    {"fuzz 4X", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=4X"}},
	    {"fuzz 32X", 2, {"Fuzz On=1", "Fuzz=70", "Oversample=32X"}},
	    {"bypass", 2, {"Threshold=-30", "Ratio=4:1", "Overdrive On=1", "Bypass=1"}},
	    {"mono", 1,
	     {"Threshold=-24", "Ratio=8:1", "Saturation=60", "Overdrive On=1", "Oversample=4X"}},
	};
	return cases;
}

constexpr double kSampleRate = 48000.0;
constexpr int kFrames = 24000; // half a second
constexpr int kBlockSize = 256;

// The test signal: a bass tone, a higher tone whose level steps up and down (so the
// compressor attacks and releases) and a little noise, different in each channel. Computed
// in integers and single floats from fixed tables, so that it is the same on every platform.
AudioData testSignal (int channels)
{
	AudioData audio;
	audio.sampleRate = kSampleRate;
	audio.channels.assign (size_t (channels), std::vector<float> (kFrames));
	uint32_t noise = 0x12345678u;
	for (int c = 0; c < channels; ++c)
	{
		float bassPhase = 0.f;
		float highPhase = 0.f;
		const float bassStep = (55.f + 2.f * float (c)) / float (kSampleRate);
		const float highStep = (1375.f + 10.f * float (c)) / float (kSampleRate);
		for (int i = 0; i < kFrames; ++i)
		{
			// Triangle waves: no library sine, whose last bits differ between platforms.
			auto triangle = [] (float phase) { return 4.f * std::fabs (phase - 0.5f) - 1.f; };
			bassPhase += bassStep;
			bassPhase -= float (int (bassPhase));
			highPhase += highStep;
			highPhase -= float (int (highPhase));
			const float highLevel = (i / 4000) % 2 == 0 ? 0.7f : 0.05f;
			noise = noise * 1664525u + 1013904223u;
			const float white = float (int32_t (noise >> 8) - (1 << 23)) / float (1 << 23);
			audio.channels[size_t (c)][size_t (i)] =
			    0.4f * triangle (bassPhase) + highLevel * triangle (highPhase) + 0.01f * white;
		}
	}
	return audio;
}

// The file: per case, its output channel count and frame count (two little-endian 32-bit
// words), then the channels one after the other as little-endian 32-bit floats. Both
// platforms are little-endian.
int render (const std::string& bundle, const std::string& outPath)
{
	const auto module = Module::load (bundle);
	std::ofstream out (outPath, std::ios::binary | std::ios::trunc);
	if (!out)
		throw HostError ("cannot write " + outPath);
	for (const RenderCase& c : renderCases ())
	{
		// A fresh instance per case, as a host inserts the plug-in anew.
		PluginInstance plugin (module);
		if (!plugin.controller ())
			throw HostError ("the plug-in has no edit controller");
		std::vector<ParameterPoint> settings;
		for (const char* s : c.settings)
		{
			const ParameterAssignment a = parseSetting (*plugin.controller (), s);
			settings.push_back ({a.id, a.normalized, 0});
		}
		const AudioData output = renderAudio (plugin, testSignal (c.channels), settings, kBlockSize);
		const uint32_t header[2] = {uint32_t (output.channels.size ()), uint32_t (output.frames ())};
		out.write (reinterpret_cast<const char*> (header), sizeof (header));
		for (const auto& channel : output.channels)
			out.write (reinterpret_cast<const char*> (channel.data ()),
			           std::streamsize (channel.size () * sizeof (float)));
	}
	if (!out.flush ())
		throw HostError ("cannot write " + outPath);
	return 0;
}

// One case's output as read back from a render file.
struct CaseOutput
{
	uint32_t channels {0};
	uint32_t frames {0};
	std::vector<float> samples;
};

std::vector<CaseOutput> readRender (const std::string& path)
{
	std::ifstream in (path, std::ios::binary);
	if (!in)
		throw HostError ("cannot read " + path);
	std::vector<CaseOutput> cases;
	for (size_t i = 0; i < renderCases ().size (); ++i)
	{
		CaseOutput c;
		uint32_t header[2] = {0, 0};
		if (!in.read (reinterpret_cast<char*> (header), sizeof (header)))
			throw HostError (path + " ends before case " + std::to_string (i + 1));
		c.channels = header[0];
		c.frames = header[1];
		if (c.channels > 2 || c.frames > 10u * kFrames)
			throw HostError (path + " is not a render of this table");
		c.samples.resize (size_t (c.channels) * c.frames);
		if (!in.read (reinterpret_cast<char*> (c.samples.data ()),
		              std::streamsize (c.samples.size () * sizeof (float))))
			throw HostError (path + " ends inside case " + std::to_string (i + 1));
		cases.push_back (std::move (c));
	}
	if (in.peek () != std::char_traits<char>::eof ())
		throw HostError (path + " holds more than the table's cases");
	return cases;
}

int compare (const std::string& pathA, const std::string& pathB, double limit)
{
	const std::vector<CaseOutput> a = readRender (pathA);
	const std::vector<CaseOutput> b = readRender (pathB);
	double worst = 0.0;
	bool allIdentical = true;
	bool failed = false;
	for (size_t i = 0; i < a.size (); ++i)
	{
		const char* name = renderCases ()[i].name;
		if (a[i].channels != b[i].channels || a[i].frames != b[i].frames)
		{
			std::printf ("%-26s DIFFERENT shape: %u x %u and %u x %u\n", name, a[i].channels,
			             a[i].frames, b[i].channels, b[i].frames);
			failed = true;
			allIdentical = false;
			continue;
		}
		double maxDiff = 0.0;
		bool finite = a[i].frames == uint32_t (kFrames);
		for (size_t k = 0; k < a[i].samples.size (); ++k)
		{
			const float x = a[i].samples[k];
			const float y = b[i].samples[k];
			if (!std::isfinite (x) || !std::isfinite (y))
				finite = false;
			else
				maxDiff = std::fmax (maxDiff, std::fabs (double (x) - double (y)));
		}
		const bool identical =
		    std::memcmp (a[i].samples.data (), b[i].samples.data (),
		                 a[i].samples.size () * sizeof (float)) == 0;
		const bool ok = finite && maxDiff <= limit;
		std::printf ("%-26s %s (max difference %.3g)\n", name,
		             !finite ? "BROKEN (not finite or short)"
		                     : identical ? "bit-identical" : ok ? "within limit" : "DIFFERENT",
		             maxDiff);
		allIdentical = allIdentical && identical;
		worst = std::fmax (worst, maxDiff);
		failed = failed || !ok;
	}
	std::printf ("all %zu cases: %s, max difference %.3g (limit %.3g)\n", a.size (),
	             allIdentical ? "bit-identical" : "not bit-identical", worst, limit);
	return failed ? 1 : 0;
}

} // namespace

int main (int argc, char* argv[])
{
	try
	{
		const std::string command = argc > 1 ? argv[1] : "";
		if (command == "render" && argc == 4)
			return render (argv[2], argv[3]);
		if (command == "compare" && (argc == 4 || argc == 5))
			return compare (argv[2], argv[3], argc == 5 ? std::atof (argv[4]) : 1e-6);
		std::cerr << "usage: brak_rendertable render BUNDLE OUT\n"
		             "       brak_rendertable compare A B [LIMIT]\n";
		return 2;
	}
	catch (const std::exception& e)
	{
		std::cerr << "brak_rendertable: " << e.what () << "\n";
		return 1;
	}
}
