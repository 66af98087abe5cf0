#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Host {

// Audio in memory, one vector per channel (all of equal length).
struct AudioData
{
	double sampleRate {44100.0};
	std::vector<std::vector<float>> channels;

	int64_t frames () const { return channels.empty () ? 0 : int64_t (channels[0].size ()); }
	double seconds () const { return sampleRate > 0.0 ? double (frames ()) / sampleRate : 0.0; }
};

// Reads any file libsndfile reads, converted to float. Throws HostError.
AudioData readAudioFile (const std::string& path);

// Writes a 32-bit float WAV file. The data goes to a temporary file in the same folder,
// which is renamed over the destination only when everything has been written, so a
// failure never leaves a partial file behind. Throws HostError.
void writeFloatWav (const std::string& path, const AudioData& audio);

} // namespace Host
} // namespace BrakCompressorProVST
