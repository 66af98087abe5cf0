// Port values and connections as a broken host or a fuzzer might set them, block after
// block: any float in every control port (NaN, infinities, huge, tiny, denormal, in
// range), any block length from 0 up, ports disconnected and connected again. The module
// must never crash (the sanitizer build runs this too), its audio must stay finite, its
// meters within their ranges, and once sane values return it must sound like an instance
// that never saw the rest.
#include "lv2module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

namespace {

float anyValue (std::mt19937& random, const ParameterSpec& spec)
{
	constexpr float kSpecial[] = {std::numeric_limits<float>::quiet_NaN (),
	                              std::numeric_limits<float>::infinity (),
	                              -std::numeric_limits<float>::infinity (),
	                              std::numeric_limits<float>::max (),
	                              -std::numeric_limits<float>::max (),
	                              std::numeric_limits<float>::denorm_min (),
	                              -0.f,
	                              0.5f};
	switch (std::uniform_int_distribution<int> (0, 3) (random))
	{
		case 0: return kSpecial[std::uniform_int_distribution<size_t> (0, std::size (kSpecial) - 1) (random)];
		case 1:
		{
			uint32_t bits = uint32_t (random ());
			float f;
			std::memcpy (&f, &bits, sizeof f);
			return f;
		}
		default:
			// mostly in range, so that the chain really runs in every configuration
			return std::uniform_real_distribution<float> (float (spec.minPlain) - 1.f,
			                                              float (spec.maxPlain) + 1.f) (random);
	}
}

TEST (Lv2PortFuzz, AnyPortValuesAnyBlocksAnyConnections)
{
	Lv2Module module;
	std::mt19937 random (20261217);
	for (int round = 0; round < 20; ++round)
	{
		SCOPED_TRACE (testing::Message () << "round " << round);
		Lv2Instance p (module);
		if (random () % 2)
			p.activate (); // or run before activate
		int signalPosition = 0;
		for (int block = 0; block < 60; ++block)
		{
			for (int32_t i = 0; i < kSettingCount; ++i)
				if (random () % 3 == 0)
					p.controls[Lv2::portOfTableIndex (i)] =
					    anyValue (random, kParameterTable[size_t (i)]);
			if (random () % 10 == 0)
				p.connect (uint32_t (random () % Lv2::kPortCount), nullptr);
			if (random () % 10 == 0)
				p.connectAll ();
			const int frames = std::uniform_int_distribution<int> (0, 600) (random);
			const auto out = p.render (frames, frames > 0 ? frames : 1, signalPosition);
			signalPosition += frames;
			for (const auto& channel : out)
				for (float x : channel)
					ASSERT_TRUE (std::isfinite (x)) << "block " << block;
		}

		// sane again: connected, every control at its start value, a fresh start
		p.connectAll ();
		for (int32_t i = 0; i < kSettingCount; ++i)
			p.controls[Lv2::portOfTableIndex (i)] = initialPortValue (kParameterTable[size_t (i)]);
		p.activate ();
		Lv2Instance fresh (module);
		fresh.activate ();
		const auto a = p.render (4096, 256);
		const auto b = fresh.render (4096, 256);
		for (int c = 0; c < 2; ++c)
		{
			for (float x : a[size_t (c)])
				ASSERT_TRUE (std::isfinite (x));
			EXPECT_EQ (std::memcmp (a[size_t (c)].data (), b[size_t (c)].data (),
			                        a[size_t (c)].size () * sizeof (float)),
			           0)
			    << "channel " << c << " differs from a fresh instance's";
		}
		for (int32_t i = kSettingCount; i < kParameterCount; ++i)
		{
			const ParameterSpec& spec = kParameterTable[size_t (i)];
			const float v = p.controls[Lv2::portOfTableIndex (i)];
			EXPECT_TRUE (v >= spec.minPlain && v <= spec.maxPlain) << spec.title << " = " << v;
		}
	}
}

} // namespace
