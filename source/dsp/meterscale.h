#pragma once

namespace BrakCompressorProVST {

// Peak magnitude to level-meter value: linear in dB from -60 dBFS (0) to +6 dBFS (1).
// Full scale shows 0.90909094; anything at or below 1e-6 (-120 dBFS) shows 0.
float levelToMeter (float peak);

// Gain reduction in dB to the meter value: 0 to 20 dB on 0 to 1, more showing 1.
float gainReductionToMeter (float gainReductionDb);

} // namespace BrakCompressorProVST
