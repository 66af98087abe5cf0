/*
 * Moves audio between files and memory as one float vector per channel, while libsndfile works on
 * interleaved frames. Reading and writing both go through a buffer of a fixed number of frames, so
 * the interleaved copy stays small however long the audio is. Writing fills a temporary file,
 * closes it, sets its mode and only then renames it; a failure on the way removes it and throws.
 */
#include "audiofile.h"

#include "hosterror.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace BrakCompressorProVST {
namespace Host {

namespace {

// Frames converted per libsndfile call.
constexpr sf_count_t kChunkFrames = 4096;

// "a.wav" gives ".", "/a.wav" gives "/" and "out/a.wav" gives "out".
std::string folderOf (const std::string& path)
{
	const auto slash = path.find_last_of ('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : path.substr (0, slash);
}

} // namespace

AudioData readAudioFile (const std::string& path)
{
	SF_INFO info {};
	SNDFILE* file = sf_open (path.c_str (), SFM_READ, &info);
	if (!file)
		throw HostError ("cannot read audio file " + path + ": " + sf_strerror (nullptr));
	if (info.channels < 1 || info.samplerate < 1)
	{
		sf_close (file);
		throw HostError ("cannot read audio file " + path + ": no channels or sample rate");
	}

	AudioData audio;
	audio.sampleRate = info.samplerate;
	const auto channels = static_cast<size_t> (info.channels);
	audio.channels.assign (channels, {});
	// The header's frame count only sizes the reservation; the length comes from the frames
	// actually read.
	for (auto& channel : audio.channels)
		channel.reserve (static_cast<size_t> (info.frames > 0 ? info.frames : 0));

	std::vector<float> interleaved (static_cast<size_t> (kChunkFrames) * channels);
	for (;;)
	{
		const sf_count_t got = sf_readf_float (file, interleaved.data (), kChunkFrames);
		if (got <= 0)
			break;
		for (sf_count_t f = 0; f < got; ++f)
			for (size_t c = 0; c < channels; ++c)
				audio.channels[c].push_back (interleaved[static_cast<size_t> (f) * channels + c]);
	}
	// A read that returns nothing means either the end or a failure, so the error code tells them
	// apart. It must be fetched while the handle is still open.
	const int error = sf_error (file);
	sf_close (file);
	if (error != SF_ERR_NO_ERROR)
		throw HostError ("cannot read audio file " + path + ": " + sf_error_number (error));
	return audio;
}

void writeFloatWav (const std::string& path, const AudioData& audio)
{
	if (audio.channels.empty ())
		throw HostError ("nothing to write to " + path + ": no channels");

	// The same folder keeps the rename within one file system, where it can replace the
	// destination in one step. mkstemp overwrites the X's in place, so temp then holds the real
	// name.
	std::string temp = folderOf (path) + "/.brakhost-XXXXXX";
	const int fd = ::mkstemp (temp.data ());
	if (fd < 0)
		throw HostError ("cannot write " + path + ": " + std::strerror (errno));

	SF_INFO info {};
	info.samplerate = static_cast<int> (audio.sampleRate + 0.5);
	info.channels = static_cast<int> (audio.channels.size ());
	info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	SNDFILE* file = sf_open_fd (fd, SFM_WRITE, &info, SF_TRUE);
	if (!file)
	{
		::close (fd);
		::unlink (temp.c_str ());
		throw HostError ("cannot write " + path + ": " + sf_strerror (nullptr));
	}

	const auto channels = audio.channels.size ();
	const sf_count_t frames = audio.frames ();
	std::vector<float> interleaved (static_cast<size_t> (kChunkFrames) * channels);
	bool ok = true;
	for (sf_count_t start = 0; ok && start < frames; start += kChunkFrames)
	{
		// The last chunk may be short: 10000 frames go out as 4096, 4096 and 1808.
		const sf_count_t count = std::min (kChunkFrames, frames - start);
		for (sf_count_t f = 0; f < count; ++f)
			for (size_t c = 0; c < channels; ++c)
				interleaved[static_cast<size_t> (f) * channels + c] =
				    audio.channels[c][static_cast<size_t> (start + f)];
		ok = sf_writef_float (file, interleaved.data (), count) == count;
	}
	// The reason has to be copied before sf_close, which frees the handle it is read from. If only
	// the close fails, it stays empty and the message falls back to "write failed".
	const std::string reason = ok ? std::string () : std::string (sf_strerror (file));
	// sf_close also closes the descriptor.
	ok = sf_close (file) == 0 && ok;
	if (!ok)
	{
		::unlink (temp.c_str ());
		throw HostError ("cannot write " + path + ": " + (reason.empty () ? "write failed" : reason));
	}
	// mkstemp creates the file readable by its owner only; give it the usual mode.
	const mode_t mask = ::umask (0);
	::umask (mask);
	::chmod (temp.c_str (), 0666 & ~mask);
	if (std::rename (temp.c_str (), path.c_str ()) != 0)
	{
		// Saved first, since unlink may change errno.
		const std::string why = std::strerror (errno);
		::unlink (temp.c_str ());
		throw HostError ("cannot write " + path + ": " + why);
	}
}

} // namespace Host
} // namespace BrakCompressorProVST
