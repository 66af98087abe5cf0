// brak_jackplayrecord: plays a stereo WAV into a JACK client's two inputs and records its
// two outputs in the same periods, so that the recording lines up with the file sample for
// sample (no period of latency between them).
//
// It is two clients: a player feeding the application and a recorder fed by it. As one
// client the connections would make a cycle, which JACK breaks with a period of delay;
// as two, JACK runs player, application and recorder in that order within each period.
// Both take the period's frame time from the server, so that the recorder knows which
// sample of the file each recorded period holds.
//
// usage: brak_jackplayrecord IN.wav OUT.wav CLIENT [--resize FRAMES] [--resize-at POSITION]
//   --resize FRAMES       asks the server for periods of FRAMES once the recording has
//                         passed POSITION (by default half the file)
// The server's frame time jumps while it changes its buffer size (seen: back by a period):
// the frames around a jump are played or recorded twice or not at all, which is allowed
// only where the file is silent (a file with a lead of silence can have its buffer size
// changed in the lead).
// Exit status 0 once the whole file is recorded, 1 on any fault (said on one line).
#include <jack/jack.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr jack_nframes_t kNotStarted = 0xffffffffu;
// How long the whole run may take, for a file of a few seconds, before it is called stuck.
constexpr auto kTimeout = std::chrono::seconds (180);
// Periods left to settle after connecting, before the file starts.
constexpr auto kSettle = std::chrono::milliseconds (300);

struct Run
{
	std::vector<float> left, right;     // the file
	std::vector<float> outLeft, outRight; // the recording
	size_t frames = 0;
	jack_client_t* player = nullptr;
	jack_client_t* recorder = nullptr;
	jack_port_t* playPorts[2] {};
	jack_port_t* recordPorts[2] {};
	std::atomic<bool> armed {false};
	std::atomic<jack_nframes_t> start {kNotStarted};
	std::atomic<size_t> recorded {0};
	std::atomic<bool> shutDown {false};
	// Jumps of the frame time: from where it should have gone on to where it went
	// (recorder's thread; read after it stopped).
	static constexpr size_t kMaxHoles = 64;
	std::array<std::pair<size_t, size_t>, kMaxHoles> holes {};
	std::atomic<size_t> holeCount {0};
	jack_nframes_t lastRecordedEnd = 0;
	bool recordedAny = false;
};

int play (jack_nframes_t n, void* arg)
{
	auto& run = *static_cast<Run*> (arg);
	float* out[2] = {static_cast<float*> (jack_port_get_buffer (run.playPorts[0], n)),
	                 static_cast<float*> (jack_port_get_buffer (run.playPorts[1], n))};
	std::memset (out[0], 0, n * sizeof (float));
	std::memset (out[1], 0, n * sizeof (float));
	if (!run.armed.load (std::memory_order_acquire))
		return 0;
	const jack_nframes_t now = jack_last_frame_time (run.player);
	jack_nframes_t start = run.start.load (std::memory_order_acquire);
	if (start == kNotStarted)
	{
		start = now;
		run.start.store (now, std::memory_order_release);
	}
	const size_t position = static_cast<size_t> (now - start);
	for (jack_nframes_t i = 0; i < n && position + i < run.frames; ++i)
	{
		out[0][i] = run.left[position + i];
		out[1][i] = run.right[position + i];
	}
	return 0;
}

int record (jack_nframes_t n, void* arg)
{
	auto& run = *static_cast<Run*> (arg);
	const jack_nframes_t start = run.start.load (std::memory_order_acquire);
	if (start == kNotStarted)
		return 0;
	const jack_nframes_t now = jack_last_frame_time (run.recorder);
	const size_t position = static_cast<size_t> (now - start);
	// A jump of the frame time, noted.
	if (run.recordedAny && now != run.lastRecordedEnd)
	{
		const size_t count = run.holeCount.load (std::memory_order_relaxed);
		if (count < Run::kMaxHoles)
			run.holes[count] = {size_t (run.lastRecordedEnd - start), position};
		run.holeCount.store (count + 1, std::memory_order_release);
	}
	run.recordedAny = true;
	run.lastRecordedEnd = now + n;
	const float* in[2] = {static_cast<const float*> (jack_port_get_buffer (run.recordPorts[0], n)),
	                      static_cast<const float*> (jack_port_get_buffer (run.recordPorts[1], n))};
	size_t i = 0;
	for (; i < n && position + i < run.frames; ++i)
	{
		run.outLeft[position + i] = in[0][i];
		run.outRight[position + i] = in[1][i];
	}
	if (position + i > run.recorded.load (std::memory_order_relaxed))
		run.recorded.store (position + i, std::memory_order_release);
	return 0;
}

void shutdown (void* arg) { static_cast<Run*> (arg)->shutDown.store (true); }

int fail (const std::string& why)
{
	std::fprintf (stderr, "brak_jackplayrecord: %s\n", why.c_str ());
	return 1;
}

bool readWav (const char* path, Run& run)
{
	SF_INFO info {};
	SNDFILE* file = sf_open (path, SFM_READ, &info);
	if (!file)
		return false;
	std::vector<float> interleaved (static_cast<size_t> (info.frames) * size_t (info.channels));
	sf_readf_float (file, interleaved.data (), info.frames);
	sf_close (file);
	run.frames = static_cast<size_t> (info.frames);
	run.left.resize (run.frames);
	run.right.resize (run.frames);
	for (size_t i = 0; i < run.frames; ++i)
	{
		run.left[i] = interleaved[i * size_t (info.channels)];
		run.right[i] = interleaved[i * size_t (info.channels) + (info.channels > 1 ? 1 : 0)];
	}
	run.outLeft.assign (run.frames, 0.f);
	run.outRight.assign (run.frames, 0.f);
	return true;
}

bool writeWav (const char* path, const Run& run, int rate)
{
	SF_INFO info {};
	info.samplerate = rate;
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	SNDFILE* file = sf_open (path, SFM_WRITE, &info);
	if (!file)
		return false;
	std::vector<float> interleaved (run.frames * 2);
	for (size_t i = 0; i < run.frames; ++i)
	{
		interleaved[2 * i] = run.outLeft[i];
		interleaved[2 * i + 1] = run.outRight[i];
	}
	const auto written = sf_writef_float (file, interleaved.data (), sf_count_t (run.frames));
	sf_close (file);
	return written == sf_count_t (run.frames);
}

} // namespace

int main (int argc, char** argv)
{
	const char* usage = "usage: brak_jackplayrecord IN.wav OUT.wav CLIENT [--resize FRAMES]";
	if (argc < 4 || argc % 2 != 0)
		return fail (usage);
	const std::string app = argv[3];
	static Run run;
	jack_nframes_t resizeTo = 0;
	size_t resizeAt = 0; // 0: half the file
	for (int i = 4; i + 1 < argc; i += 2)
	{
		const std::string option = argv[i];
		const auto frames = jack_nframes_t (std::stoul (argv[i + 1]));
		if (option == "--resize")
			resizeTo = frames;
		else if (option == "--resize-at")
			resizeAt = frames;
		else
			return fail (usage);
	}
	if (!readWav (argv[1], run))
		return fail (std::string ("cannot read ") + argv[1]);
	if (resizeAt == 0)
		resizeAt = run.frames / 2;

	run.player = jack_client_open ("brak player", JackNoStartServer, nullptr);
	run.recorder = jack_client_open ("brak recorder", JackNoStartServer, nullptr);
	if (!run.player || !run.recorder)
		return fail ("no JACK server");
	for (int c = 0; c < 2; ++c)
	{
		const std::string n = std::to_string (c + 1);
		run.playPorts[c] = jack_port_register (run.player, ("out_" + n).c_str (),
		                                       JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
		run.recordPorts[c] = jack_port_register (run.recorder, ("in_" + n).c_str (),
		                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
	}
	jack_set_process_callback (run.player, play, &run);
	jack_set_process_callback (run.recorder, record, &run);
	jack_on_shutdown (run.player, shutdown, &run);
	jack_on_shutdown (run.recorder, shutdown, &run);
	if (jack_activate (run.player) || jack_activate (run.recorder))
		return fail ("cannot activate");
	for (int c = 0; c < 2; ++c)
	{
		const std::string n = std::to_string (c + 1);
		if (jack_connect (run.player, jack_port_name (run.playPorts[c]), (app + ":in_" + n).c_str ()) ||
		    jack_connect (run.recorder, (app + ":out_" + n).c_str (), jack_port_name (run.recordPorts[c])))
			return fail ("cannot connect to " + app);
	}
	std::this_thread::sleep_for (kSettle);
	run.armed.store (true, std::memory_order_release);

	const auto deadline = std::chrono::steady_clock::now () + kTimeout;
	bool resized = resizeTo == 0;
	while (run.recorded.load (std::memory_order_acquire) < run.frames)
	{
		if (run.shutDown.load ())
			return fail ("the server went away");
		if (std::chrono::steady_clock::now () > deadline)
			return fail ("timed out after " + std::to_string (run.recorded.load ()) + " of " +
			             std::to_string (run.frames) + " frames");
		if (!resized && run.recorded.load () > resizeAt)
		{
			if (jack_set_buffer_size (run.player, resizeTo) != 0)
				return fail ("the server refused periods of " + std::to_string (resizeTo));
			resized = true;
		}
		std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
	const int rate = int (jack_get_sample_rate (run.player));
	jack_client_close (run.recorder);
	jack_client_close (run.player);
	const size_t holes = run.holeCount.load (std::memory_order_acquire);
	if (holes > Run::kMaxHoles)
		return fail ("the frame time jumped " + std::to_string (holes) + " times");
	for (size_t h = 0; h < holes; ++h)
	{
		const auto [expected, went] = run.holes[h];
		const size_t from = std::min (expected, went);
		const size_t to = std::max (expected, went);
		for (size_t i = from; i < to && i < run.frames; ++i)
			if (run.left[i] != 0.f || run.right[i] != 0.f)
				return fail ("the frame time jumped from " + std::to_string (expected) + " to " +
				             std::to_string (went) + ", where the file is not silent");
		std::printf ("brak_jackplayrecord: the frame time jumped from %zu to %zu (silent there)\n",
		             expected, went);
	}
	if (!writeWav (argv[2], run, rate))
		return fail (std::string ("cannot write ") + argv[2]);
	return 0;
}
