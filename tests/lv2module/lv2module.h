#pragma once

// The built LV2 module, loaded as a host loads it (dlopen and lv2_descriptor), and an
// instance with every port wired to buffers of its own.

#include "lv2/portlayout.h"
#include "parameters/parametertable.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Testing {

class Lv2Module
{
public:
	Lv2Module ()
	{
		const std::string path = std::string (BRAK_LV2_BUNDLE_DIR) + "/" + Lv2::kBinaryName;
		handle = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
		if (!handle)
			throw std::runtime_error ("cannot load " + path);
		auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (handle, "lv2_descriptor"));
		descriptor = entry ? entry (0) : nullptr;
		if (!descriptor)
			throw std::runtime_error ("no lv2_descriptor");
	}
	~Lv2Module () { dlclose (handle); }
	Lv2Module (const Lv2Module&) = delete;
	Lv2Module& operator= (const Lv2Module&) = delete;

	const LV2_Descriptor* descriptor = nullptr;

private:
	void* handle = nullptr;
};

// A fresh value for every control port as a host sets it from the description: a list's
// initial entry, a switch off, the bypass control ("enabled") on, a range its default.
inline float initialPortValue (const ParameterSpec& spec)
{
	if (spec.isBypass)
		return 1.f;
	if (spec.kind == ParameterKind::list && spec.initialNormalized >= 0.0)
		return float (std::lround (spec.initialNormalized * stepCount (spec)));
	return float (spec.defaultPlain);
}

inline uint32_t portOf (ParameterId id)
{
	for (int32_t i = 0; i < kParameterCount; ++i)
		if (kParameterTable[size_t (i)].id == id)
			return Lv2::portOfTableIndex (i);
	throw std::logic_error ("no such parameter");
}

class Lv2Instance
{
public:
	static constexpr int kMaxBlock = 4096;

	explicit Lv2Instance (const Lv2Module& module, double sampleRate = 48000.0)
	: descriptor (module.descriptor)
	{
		handle = descriptor->instantiate (descriptor, sampleRate, BRAK_LV2_BUNDLE_DIR, features);
		if (!handle)
			throw std::runtime_error ("instantiate failed");
		for (int32_t i = 0; i < kParameterCount; ++i)
			controls[Lv2::portOfTableIndex (i)] = initialPortValue (kParameterTable[size_t (i)]);
		for (auto& b : audio)
			b.assign (kMaxBlock, 0.f);
		connectAll ();
	}
	~Lv2Instance () { descriptor->cleanup (handle); }
	Lv2Instance (const Lv2Instance&) = delete;
	Lv2Instance& operator= (const Lv2Instance&) = delete;

	void connectAll ()
	{
		for (uint32_t p = 0; p < Lv2::kFirstControlPort; ++p)
			connect (p, audio[p].data ());
		for (uint32_t p = Lv2::kFirstControlPort; p < Lv2::kPortCount; ++p)
			connect (p, &controls[p]);
	}
	void connect (uint32_t port, void* data) { descriptor->connect_port (handle, port, data); }
	void activate () { descriptor->activate (handle); }
	void run (uint32_t frames) { descriptor->run (handle, frames); }

	float& control (ParameterId id) { return controls[portOf (id)]; }
	std::vector<float>& buffer (uint32_t port) { return audio[port]; }

	// `frames` samples of the test signal through in blocks of `blockSize`; the outputs,
	// left then right.
	std::array<std::vector<float>, 2> render (int frames, int blockSize, int signalOffset = 0)
	{
		std::array<std::vector<float>, 2> out;
		for (int start = 0; start < frames; start += blockSize)
		{
			const int n = std::min (blockSize, frames - start);
			for (int i = 0; i < n; ++i)
			{
				audio[Lv2::kAudioInLeft][size_t (i)] = testSample (signalOffset + start + i, 0);
				audio[Lv2::kAudioInRight][size_t (i)] = testSample (signalOffset + start + i, 1);
			}
			run (uint32_t (n));
			for (int c = 0; c < 2; ++c)
				out[size_t (c)].insert (out[size_t (c)].end (), audio[Lv2::kAudioOutLeft + uint32_t (c)].begin (),
				                        audio[Lv2::kAudioOutLeft + uint32_t (c)].begin () + n);
		}
		return out;
	}

	// A loud two-tone signal with a step in level, different in each channel.
	static float testSample (int i, int channel)
	{
		const float level = (i / 3000) % 2 == 0 ? 0.9f : 0.1f;
		const float phase = float ((i * (7 + channel)) % 97) / 97.f;
		const float phase2 = float ((i * 3) % 211) / 211.f;
		return level * (2.f * phase - 1.f) * 0.6f + 0.3f * (2.f * phase2 - 1.f);
	}

	std::array<float, Lv2::kPortCount> controls {};

private:
	const LV2_Descriptor* descriptor;
	LV2_Handle handle = nullptr;
	const LV2_Feature* const features[1] = {nullptr};
	std::array<std::vector<float>, 4> audio;
};

} // namespace Testing
} // namespace BrakCompressorProVST
