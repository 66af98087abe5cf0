// The CLAP plug-in driven by a script, as its host's calls may come: a sample rate and a
// block range at activation, then steps, each one of: a state load from arbitrary bytes
// read back in chunks of any size (ours, cut short, too long, foreign), a flush with
// events, or a block of any length up to the maximum with any channel layout (none, one,
// two, a buffer missing, 64-bit only, in place) and events of any namespace, type, id,
// time and value bits. Processed output must stay finite, a bypassed block must hand its
// input through, a refused load must change nothing, and process must not allocate.
#include "fuzzstreams.h"

#include "parameters/parametertable.h"

#include <clap/clap.h>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

extern "C" const clap_plugin_entry_t clap_entry;

using namespace BrakCompressorProVST;

namespace {

// Also the size of every audio buffer below. The maximum block given at activation lies between 1
// and this, so no block outgrows them.
constexpr uint32_t kMaxBlock = 1024;
constexpr double kSampleRates[] = {1000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 768000.0};

// The hooks see every allocation of the process, including the harness's own vectors; the flag
// limits the count to the time spent inside process.
std::atomic<bool> counting {false};
std::atomic<size_t> allocations {0};
// Runs inside the allocator, so it must not allocate itself; it touches nothing but the two
// atomics.
void onMalloc (const volatile void*, size_t)
{
	if (counting.load (std::memory_order_relaxed))
		allocations.fetch_add (1, std::memory_order_relaxed);
}
void onFree (const volatile void*) {}

// Half of the mode bytes give an ordinary sample from -1.28 to 1.27 (byte 200 is -56 as signed, so
// -0.56), a quarter one of the special values, and a quarter any bit pattern at all.
float sampleOf (Fuzzing::ByteReader& in)
{
	constexpr float specials[] = {0.f, -0.f, std::numeric_limits<float>::quiet_NaN (),
	                              std::numeric_limits<float>::infinity (),
	                              -std::numeric_limits<float>::infinity (), 1e-40f,
	                              std::numeric_limits<float>::max (), 1.f, -1.f, 1e10f};
	const uint8_t mode = in.byte ();
	if (mode < 128)
		return float (int8_t (in.byte ())) / 100.f;
	if (mode < 192)
		return specials[in.byte () % (sizeof specials / sizeof specials[0])];
	return in.rawFloat ();
}

// Four equally likely kinds: a fraction from -60 to 60, a whole number from 0 to 11 as lists and
// switches take, a non-finite or huge value, or raw bits.
double valueOf (Fuzzing::ByteReader& in)
{
	switch (in.byte () % 4)
	{
		case 0: return double (in.u16 ()) / 65535.0 * 120.0 - 60.0;
		case 1: return double (in.byte () % 12);
		case 2:
		{
			const double specials[] = {std::numeric_limits<double>::quiet_NaN (),
			                           std::numeric_limits<double>::infinity (),
			                           -std::numeric_limits<double>::infinity (), 1e300, -1e300};
			return specials[in.byte () % 5];
		}
		default:
		{
			const uint64_t bits = in.u32 () | (uint64_t (in.u32 ()) << 32);
			double v;
			std::memcpy (&v, &bits, sizeof v);
			return v;
		}
	}
}

// Events for a block or a flush: value events mostly, now and then something else.
struct Events
{
	// All members begin with the same header, so the list can hand out a header pointer whatever
	// the event's type. Parameter id follows the header in both the value and the gesture event.
	union Event
	{
		clap_event_header_t header;
		clap_event_param_value_t value;
		clap_event_param_gesture_t gesture;
	};
	Event events[32];
	uint32_t count = 0;
	// The context points back at this very object, so an Events must not be copied or moved: the
	// copy's list would still read the first one.
	clap_input_events_t list {this, &Events::size, &Events::get};

	static uint32_t size (const clap_input_events_t* l) { return static_cast<const Events*> (l->ctx)->count; }
	static const clap_event_header_t* get (const clap_input_events_t* l, uint32_t i)
	{
		const auto* e = static_cast<const Events*> (l->ctx);
		return i < e->count ? &e->events[i].header : nullptr;
	}

	void fill (Fuzzing::ByteReader& in, uint32_t frames)
	{
		count = in.byte () % 33;
		uint32_t time = 0;
		for (uint32_t i = 0; i < count; ++i)
		{
			Event& e = events[i];
			// The slots are used again step after step; clearing them keeps ids and pointers of an
			// earlier event out, and leaves the cookie null so that a parameter is known by its id
			// alone.
			std::memset (&e, 0, sizeof e);
			// Each of the four high bits spoils one header field independently: time, namespace,
			// type, size. A kind below 16 spoils none and gives a well-formed value event.
			const uint8_t kind = in.byte ();
			// mostly in order inside the block; sometimes anywhere
			time = kind & 0x80 ? in.u32 () : std::min<uint32_t> (time + in.byte () % 64, frames ? frames - 1 : 0);
			e.value.header.size = sizeof (clap_event_param_value_t);
			e.value.header.time = time;
			e.value.header.space_id = (kind & 0x40) ? uint16_t (in.u16 ()) : CLAP_CORE_EVENT_SPACE_ID;
			e.value.header.type = (kind & 0x20) ? uint16_t (in.byte () % 16) : CLAP_EVENT_PARAM_VALUE;
			if (kind & 0x10)
				e.value.header.size = in.byte ();
			const uint8_t id = in.byte ();
			// Bytes below 220 pick a parameter from the table; the other 36 of 256 take any 32-bit
			// id, which is mostly unknown to the plug-in.
			e.value.param_id = id < 220 ? kParameterTable[id % kParameterCount].id : in.u32 ();
			e.value.value = valueOf (in);
		}
	}
};

struct ByteStream
{
	const std::vector<uint8_t>* bytes = nullptr;
	size_t at = 0;
	uint8_t chunk = 1;
	static int64_t read (const clap_istream_t* s, void* data, uint64_t size)
	{
		auto& b = *static_cast<ByteStream*> (s->ctx);
		// The smallest of what is asked for, the chunk and what is left. The position never passes
		// the end, so the subtraction cannot wrap. Zero means end of stream, which is why the
		// chunk must be at least 1.
		const size_t n = std::min<size_t> ({size_t (size), size_t (b.chunk), b.bytes->size () - b.at});
		if (n == 0)
			return 0;
		std::memcpy (data, b.bytes->data () + b.at, n);
		b.at += n;
		return int64_t (n);
	}
};

struct Saved
{
	std::vector<uint8_t> bytes;
	static int64_t write (const clap_ostream_t* s, const void* data, uint64_t size)
	{
		auto& b = *static_cast<Saved*> (s->ctx);
		b.bytes.insert (b.bytes.end (), static_cast<const uint8_t*> (data),
		                static_cast<const uint8_t*> (data) + size);
		return int64_t (size);
	}
};

// The plug-in's state as bytes, used both as raw material for damaged loads and as a snapshot for
// comparison.
std::vector<uint8_t> saved (const clap_plugin_t* p, const clap_plugin_state_t& state)
{
	Saved s;
	const clap_ostream_t out {&s, &Saved::write};
	if (!state.save (p, &out))
		std::abort ();
	return s.bytes;
}

// A host that offers no extension and ignores every request, so the plug-in has to manage on its
// own.
clap_host_t makeHost ()
{
	clap_host_t host {};
	host.clap_version = CLAP_VERSION;
	host.name = "fuzz";
	host.vendor = host.url = host.version = "";
	host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
	host.request_restart = host.request_process = host.request_callback = [] (const clap_host_t*) {};
	return host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
	// Installed once per process, since the hooks stay in place and the sanitizer has room for
	// only a few. Without them the allocation check would pass unnoticed, hence the abort.
	static const bool hooked = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) != 0;
	if (!hooked || !clap_entry.init ("/nowhere/Brakmoor2_3.clap"))
		std::abort ();
	// Static because a plug-in may keep the pointer to its host for as long as it lives.
	static const clap_host_t host = makeHost ();
	const auto* factory =
	    static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
	const clap_plugin_t* p = factory->create_plugin (factory, &host, factory->get_plugin_descriptor (factory, 0)->id);
	if (!p || !p->init (p))
		std::abort ();
	const auto& params = *static_cast<const clap_plugin_params_t*> (p->get_extension (p, CLAP_EXT_PARAMS));
	const auto& state = *static_cast<const clap_plugin_state_t*> (p->get_extension (p, CLAP_EXT_STATE));

	Fuzzing::ByteReader in (data, size);
	const double rate = kSampleRates[in.byte () % (sizeof kSampleRates / sizeof kSampleRates[0])];
	const uint32_t maxFrames = 1 + in.u16 () % kMaxBlock;
	const bool active = p->activate (p, rate, 1, maxFrames);
	if (!active || !p->start_processing (p))
		std::abort ();

	static std::vector<float> buffers[4];
	static std::vector<double> buffers64[2];
	for (auto& b : buffers)
		b.resize (kMaxBlock);
	for (auto& b : buffers64)
		b.resize (kMaxBlock);
	Events events;
	clap_output_events_t out {nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return true; }};

	// The step limit bounds the running time of one input; running out of bytes ends it earlier.
	for (int step = 0; step < 64 && !in.empty (); ++step)
	{
		const uint8_t what = in.byte ();
		if (what < 24) // a state load
		{
			std::vector<uint8_t> bytes;
			if (what < 12)
			{
				// The plug-in's own state with eight bytes overwritten, then made one byte
				// shorter, left alone or made one longer: a remainder of 0 cuts, 2 extends.
				bytes = saved (p, state);
				for (size_t i = 0; i < 8; ++i)
					bytes[in.byte () % bytes.size ()] = in.byte ();
				bytes.resize (bytes.size () + (in.byte () % 3) - 1);
			}
			else
			{
				bytes.resize (in.byte ());
				for (auto& b : bytes)
					b = in.byte ();
			}
			const std::vector<uint8_t> before = saved (p, state);
			ByteStream stream {&bytes, 0, uint8_t (1 + in.byte () % 80)};
			const clap_istream_t istream {&stream, &ByteStream::read};
			// The second save happens only after a refusal; an accepted load may change the state
			// freely.
			if (!state.load (p, &istream) && saved (p, state) != before)
				std::abort (); // a refused load changed something
			continue;
		}
		if (what < 40) // a flush between blocks
		{
			events.fill (in, 0);
			params.flush (p, &events.list, &out);
			continue;
		}
		// a block
		const uint32_t frames = in.u16 () % (maxFrames + 1);
		// One byte settles the whole layout. For example 0x1d is 29: two channels (29 % 3), in
		// place (0x10 set), 64-bit only (both 0x0c bits set) and no buffer missing.
		const uint8_t layout = in.byte ();
		const uint32_t channels = layout % 3;
		const bool inPlace = layout & 0x10;
		const bool missing = (layout & 0xe0) == 0xe0;
		const bool only64 = (layout & 0x0c) == 0x0c;
		for (uint32_t c = 0; c < 2; ++c)
			for (uint32_t i = 0; i < frames; ++i)
				buffers[c][i] = sampleOf (in);
		// Copied before the call, because an in-place block overwrites its input and the bypass
		// check needs the original.
		const std::vector<float> input0 (buffers[0].begin (), buffers[0].begin () + frames);
		const std::vector<float> input1 (buffers[1].begin (), buffers[1].begin () + frames);
		float* inPointers[2] = {buffers[0].data (), buffers[1].data ()};
		float* outPointers[2] = {inPlace ? buffers[0].data () : buffers[2].data (),
		                         inPlace ? buffers[1].data () : buffers[3].data ()};
		if (missing)
			inPointers[1] = nullptr;
		double* pointers64[2] = {buffers64[0].data (), buffers64[1].data ()};
		clap_audio_buffer_t audioIn {only64 ? nullptr : inPointers, pointers64, channels, 0, 0};
		clap_audio_buffer_t audioOut {only64 ? nullptr : outPointers, pointers64, channels, 0, 0};
		events.fill (in, frames);
		clap_process_t block {};
		block.frames_count = frames;
		block.steady_time = -1;
		block.audio_inputs = &audioIn;
		block.audio_outputs = &audioOut;
		block.audio_inputs_count = 1;
		block.audio_outputs_count = 1;
		block.in_events = &events.list;
		block.out_events = &out;
		double bypassBefore = 0.0;
		params.get_value (p, kParamBypass, &bypassBefore);
		// Reset and switched on right around the call, so that neither get_value nor the harness
		// is counted.
		allocations = 0;
		counting = true;
		const clap_process_status status = p->process (p, &block);
		counting = false;
		if (status != CLAP_PROCESS_CONTINUE)
			std::abort ();
		if (allocations != 0)
		{
			std::fprintf (stderr, "clap fuzz: process allocated\n");
			std::abort ();
		}
		// These blocks are held only to the status and allocation checks above. A 64-bit block
		// never received the float outputs, so those hold nothing to judge.
		if (only64 || missing || channels == 0)
			continue;
		// Judged only where the whole block ran one way: bypassed (the input through bit
		// for bit, whatever it holds) or processed (every output finite).
		double bypassAfter = 0.0;
		params.get_value (p, kParamBypass, &bypassAfter);
		bool touchesBypass = false;
		// Any event naming the bypass parameter rules the block out, even one whose type or
		// namespace makes it something else. Comparing before and after would not reveal a switch
		// on and off again within the block.
		for (uint32_t e = 0; e < events.count; ++e)
			touchesBypass = touchesBypass || events.events[e].value.param_id == kParamBypass;
		if (touchesBypass || (bypassBefore > 0.5) != (bypassAfter > 0.5))
			continue;
		const std::vector<float>* inputs[2] = {&input0, &input1};
		for (uint32_t c = 0; c < channels; ++c)
			for (uint32_t i = 0; i < frames; ++i)
			{
				const float o = outPointers[c][i];
				// Bypass is compared as bits: with == a NaN handed through correctly would count
				// as changed, and a zero that lost its sign would not.
				if (bypassAfter > 0.5 ? std::memcmp (&o, &(*inputs[c])[i], sizeof o) != 0 : !std::isfinite (o))
				{
					std::fprintf (stderr, "clap fuzz: %s (channel %u, sample %u)\n",
					              bypassAfter > 0.5 ? "bypass changed a sample" : "output not finite", c, i);
					std::abort ();
				}
			}
	}
	// Undone in the reverse order of the set-up, as CLAP requires; deinit pairs with the init made
	// for this input.
	p->stop_processing (p);
	p->deactivate (p);
	p->destroy (p);
	clap_entry.deinit ();
	return 0;
}
