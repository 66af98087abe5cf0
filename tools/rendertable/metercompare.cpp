/*
 * Compares two recorded meter files of the same case table, the first in normalised values and the
 * second in plain ones. Both are read in full before the comparison, so a malformed file throws
 * before any case is printed. The first file's values go through the parameter table's conversion,
 * and one flag gathers the verdicts for the exit code.
 */
#include "metercompare.h"

#include "renderfile.h"
#include "parameters/parametertable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace BrakCompressorProVST {
namespace Host {

int comparePlainMeters (const std::string& vst3Path, const std::string& plainPath,
                        const std::vector<RenderCase>& table)
{
	const auto vst3 = readMeters (vst3Path, table);
	const auto plain = readMeters (plainPath, table);
	bool allEqual = true;
	for (size_t i = 0; i < vst3.size (); ++i)
	{
		size_t differing = 0;
		double worst = 0.0;
		const bool sameLength = vst3[i].size () == plain[i].size ();
		// Unequal block counts skip the loop, because k could otherwise run past the shorter
		// record.
		for (size_t k = 0; sameLength && k < vst3[i].size (); ++k)
			for (size_t m = 0; m < kRenderMeterIds.size (); ++m)
			{
				// a meter's plain value, as the controller shows it and the other format carries it
				const ParameterSpec& spec = *findParameter (kRenderMeterIds[m]);
				const float expected = float (normalizedToPlain (spec, double (vst3[i][k][m])));
				const float actual = plain[i][k][m];
				// Bits are compared, so 0.0 against -0.0 counts as differing yet leaves worst at
				// 0.
				if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
				{
					++differing;
					worst = std::fmax (worst, std::fabs (double (expected) - double (actual)));
				}
			}
		const bool equal = sameLength && differing == 0;
		std::printf ("%-26s meters %s", table[i].name,
		             !sameLength ? "DIFFERENT block count" : equal ? "equal" : "DIFFERENT");
		if (sameLength && !equal)
			std::printf (" (%zu values, largest difference %.3g)", differing, worst);
		std::printf ("\n");
		allEqual = allEqual && equal;
	}
	std::printf ("all %zu cases: meters %s\n", vst3.size (), allEqual ? "equal" : "NOT equal");
	return allEqual ? 0 : 1;
}

} // namespace Host
} // namespace BrakCompressorProVST
