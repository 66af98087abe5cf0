/*
 * Writes and reads the raw files that renders leave behind, and compares two audio files. The
 * writers append one case to an open stream; the readers take the whole table and demand exactly
 * its number of cases, since the files hold no names or case count. compareRenders reads both
 * files first, then judges them case by case. Unusable files end in HostError, while differences
 * in the audio are printed and set the return value.
 */
#include "renderfile.h"

#include "rendercases.h"
#include "hostlib/hosterror.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace BrakCompressorProVST {
namespace Host {

void writeRenderCase (std::ostream& out, const AudioData& output)
{
	// The frame count is stored once for the case, so the channels must all be of that length.
	// Stream errors are left for the caller to check after writing.
	const uint32_t header[2] = {uint32_t (output.channels.size ()), uint32_t (output.frames ())};
	out.write (reinterpret_cast<const char*> (header), sizeof (header));
	for (const auto& channel : output.channels)
		out.write (reinterpret_cast<const char*> (channel.data ()),
		           std::streamsize (channel.size () * sizeof (float)));
}

void writeMeterCase (std::ostream& out, const std::vector<BlockMeterValues>& blocks)
{
	const uint32_t count = uint32_t (blocks.size ());
	out.write (reinterpret_cast<const char*> (&count), sizeof (count));
	for (const BlockMeterValues& block : blocks)
		out.write (reinterpret_cast<const char*> (block.data ()),
		           std::streamsize (block.size () * sizeof (float)));
}

std::vector<std::vector<BlockMeterValues>> readMeters (const std::string& path,
                                                       const std::vector<RenderCase>& table)
{
	std::ifstream in (path, std::ios::binary);
	if (!in)
		throw HostError ("cannot read " + path);
	std::vector<std::vector<BlockMeterValues>> cases;
	for (size_t i = 0; i < table.size (); ++i)
	{
		uint32_t count = 0;
		// The count is bounded before it sizes the vector, so a wrong file cannot ask for a huge
		// allocation.
		if (!in.read (reinterpret_cast<char*> (&count), sizeof (count)) ||
		    count > uint32_t (kRenderFrames))
			throw HostError (path + " is not a meter record of this table");
		std::vector<BlockMeterValues> blocks (count);
		for (BlockMeterValues& block : blocks)
			if (!in.read (reinterpret_cast<char*> (block.data ()),
			              std::streamsize (block.size () * sizeof (float))))
				throw HostError (path + " ends inside case " + std::to_string (i + 1));
		cases.push_back (std::move (blocks));
	}
	// Leftover bytes mean the file came from a longer table, or its counts were misread.
	if (in.peek () != std::char_traits<char>::eof ())
		throw HostError (path + " holds more than the table's cases");
	return cases;
}

std::vector<CaseOutput> readRender (const std::string& path, const std::vector<RenderCase>& table)
{
	std::ifstream in (path, std::ios::binary);
	if (!in)
		throw HostError ("cannot read " + path);
	std::vector<CaseOutput> cases;
	for (size_t i = 0; i < table.size (); ++i)
	{
		CaseOutput c;
		uint32_t header[2] = {0, 0};
		if (!in.read (reinterpret_cast<char*> (header), sizeof (header)))
			throw HostError (path + " ends before case " + std::to_string (i + 1));
		c.channels = header[0];
		c.frames = header[1];
		// Caps a case at 2 x 240000 samples before allocating. A wrong frame count below that is
		// let through, for compareRenders to report.
		if (c.channels > 2 || c.frames > 10u * kRenderFrames)
			throw HostError (path + " is not a render of this table");
		// Channels lie one after the other: sample n of the second is at index frames + n.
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

int compareRenders (const std::string& pathA, const std::string& pathB, double limit,
                    const std::vector<RenderCase>& table)
{
	const std::vector<CaseOutput> a = readRender (pathA, table);
	const std::vector<CaseOutput> b = readRender (pathB, table);
	double worst = 0.0;
	bool allIdentical = true;
	bool failed = false;
	for (size_t i = 0; i < a.size (); ++i)
	{
		const char* name = table[i].name;
		// With equal shapes, one index is valid in both sample vectors below.
		if (a[i].channels != b[i].channels || a[i].frames != b[i].frames)
		{
			std::printf ("%-26s DIFFERENT shape: %u x %u and %u x %u\n", name, a[i].channels,
			             a[i].frames, b[i].channels, b[i].frames);
			failed = true;
			allIdentical = false;
			continue;
		}
		double maxDiff = 0.0;
		// Two renders that agree but do not have 24000 frames still fail, as a matching error in
		// both would otherwise pass.
		bool finite = a[i].frames == uint32_t (kRenderFrames);
		for (size_t k = 0; k < a[i].samples.size (); ++k)
		{
			const float x = a[i].samples[k];
			const float y = b[i].samples[k];
			// Non-finite samples stay out of maxDiff, so the printed difference covers the finite
			// pairs alone.
			if (!std::isfinite (x) || !std::isfinite (y))
				finite = false;
			else
				maxDiff = std::fmax (maxDiff, std::fabs (double (x) - double (y)));
		}
		// This is stricter than a difference of 0: 0.0 against -0.0 gives maxDiff 0 but is
		// reported as within limit, not bit-identical.
		const bool identical =
		    std::memcmp (a[i].samples.data (), b[i].samples.data (),
		                 a[i].samples.size () * sizeof (float)) == 0;
		// The limit itself passes. Identical bits do not override finite: the same NaN in both
		// files fails the case.
		const bool ok = finite && maxDiff <= limit;
		std::printf ("%-26s %s (max difference %.3g)\n", name,
		             !finite ? "BROKEN (not finite or short)"
		                     : identical ? "bit-identical" : ok ? "within limit" : "DIFFERENT",
		             maxDiff);
		allIdentical = allIdentical && identical;
		worst = std::fmax (worst, maxDiff);
		// Failure is tracked apart from allIdentical, so a run can succeed without being
		// bit-identical.
		failed = failed || !ok;
	}
	std::printf ("all %zu cases: %s, max difference %.3g (limit %.3g)\n", a.size (),
	             allIdentical ? "bit-identical" : "not bit-identical", worst, limit);
	return failed ? 1 : 0;
}

} // namespace Host
} // namespace BrakCompressorProVST
