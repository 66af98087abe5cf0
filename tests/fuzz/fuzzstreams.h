#pragma once

// Small helpers for the fuzz targets: a byte reader over the fuzzer's input and a
// stream over it, as a host hands a stored record over.

#include "public.sdk/source/vst/utility/memoryibstream.h"

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BrakCompressorProVST {
namespace Fuzzing {

// Takes values off the front of the input; once it runs dry every read gives zeros.
class ByteReader
{
public:
	ByteReader (const uint8_t* data, size_t size) : data (data), size (size) {}

	bool empty () const { return position >= size; }

	uint8_t byte ()
	{
		return position < size ? data[position++] : 0;
	}

	uint16_t u16 ()
	{
		const uint16_t low = byte ();
		return static_cast<uint16_t> (low | (byte () << 8));
	}

	uint32_t u32 ()
	{
		const uint32_t low = u16 ();
		return low | (static_cast<uint32_t> (u16 ()) << 16);
	}

	float rawFloat ()
	{
		const uint32_t bits = u32 ();
		float f;
		std::memcpy (&f, &bits, sizeof f);
		return f;
	}

private:
	const uint8_t* data;
	size_t size;
	size_t position = 0;
};

// A read-only stream straight over the fuzzer's bytes, positioned at the start: no copy
// and no allocation per run, which keeps a million runs quick. It lives on the caller's
// stack and counts no references.
class InputStream : public Steinberg::IBStream
{
public:
	InputStream (const uint8_t* data, size_t size)
	: data (data), size (static_cast<Steinberg::int64> (size))
	{
	}

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
	{
		*obj = nullptr;
		return Steinberg::kNoInterface;
	}
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

	Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
	                                    Steinberg::int32* numBytesRead) override
	{
		const Steinberg::int64 n =
		    numBytes > 0 ? std::min<Steinberg::int64> (numBytes, size - position) : 0;
		if (n > 0)
			std::memcpy (buffer, data + position, static_cast<size_t> (n));
		position += n;
		if (numBytesRead)
			*numBytesRead = static_cast<Steinberg::int32> (n);
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32* written) override
	{
		if (written)
			*written = 0;
		return Steinberg::kResultFalse;
	}
	Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode,
	                                    Steinberg::int64* result) override
	{
		const Steinberg::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : size;
		const Steinberg::int64 target = base + pos;
		if (target < 0 || target > size)
			return Steinberg::kResultFalse;
		position = target;
		if (result)
			*result = position;
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
	{
		if (pos)
			*pos = position;
		return Steinberg::kResultOk;
	}

private:
	const uint8_t* data;
	Steinberg::int64 size;
	Steinberg::int64 position = 0;
};

} // namespace Fuzzing
} // namespace BrakCompressorProVST
