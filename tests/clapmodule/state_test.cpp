// The state: our header and the settings record, the same bytes for the same settings,
// partial reads and writes, and every stream that is not ours refused with nothing changed.
#include "clapfixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace BrakCompressorProVST {
namespace Testing {
namespace {

// Each call builds a fresh instance, so two results share nothing but the settings. The settings
// are only queued as events; the one block run before saving is what applies them. An empty list
// therefore gives the state of an untouched instance, the defaults.
std::vector<uint8_t> stateWith (const std::vector<std::string>& settings)
{
	Runner r (64);
	Host::InputEvents events;
	for (const std::string& s : settings)
		r.set (events, s);
	r.run (64, events);
	return r.instance.saveState ();
}

// Overwrites four bytes in place and does not check the length, so at + 4 must not pass the end of
// bytes.
void putFloat (std::vector<uint8_t>& bytes, size_t at, float value)
{
	std::memcpy (bytes.data () + at, &value, sizeof value); // little-endian machines only
}

const std::vector<std::string> kSomeSettings = {
    "Threshold=-31.5", "Ratio=8:1", "Att/Rel=1176", "Auto Makeup=1", "Bypass=1",
    "Fuzz On=1",       "Fuzz=12",   "Drive Filter=333", "Oversample=16X", "Input Gain=-3.25"};

TEST (ClapState, HeaderRecordAndSameBytes)
{
	const std::vector<uint8_t> a = stateWith (kSomeSettings);
	// 8 header bytes and a 64-byte record; the offsets written as 8 + n further down count from
	// the start of that record.
	ASSERT_EQ (a.size (), 72u);
	EXPECT_EQ (std::string (a.begin (), a.begin () + 4), "BRK3");
	EXPECT_EQ (a[4], 1);
	// OR gives 0 only if all three bytes are 0, so one check covers the rest of the header.
	EXPECT_EQ (a[5] | a[6] | a[7], 0);
	// A second instance must give identical bytes, so nothing that varies between instances or
	// runs may get into the record.
	EXPECT_EQ (stateWith (kSomeSettings), a);
	// Without this, a save that ignored the settings would still pass the comparison above.
	EXPECT_NE (stateWith ({}), a);

	// into a fresh instance: every value and the saved bytes come back
	Runner source (64), target (64);
	Host::InputEvents events;
	for (const std::string& s : kSomeSettings)
		source.set (events, s);
	source.run (64, events);
	// No block is run on target after the load: saved bytes and values must both show the new
	// settings at once.
	ASSERT_TRUE (target.instance.loadState (a));
	EXPECT_EQ (target.instance.saveState (), a);
	for (int32_t i = 0; i < kSettingCount; ++i)
		EXPECT_EQ (target.instance.value (kParameterTable[size_t (i)].id),
		           source.instance.value (kParameterTable[size_t (i)].id))
		    << kParameterTable[size_t (i)].title;
}

// A stream moving one byte per call, or ending in an error.
struct Trickle
{
	// First member on purpose: Trickle in {expected} fills it by aggregate initialisation and
	// leaves at and fail at their defaults.
	std::vector<uint8_t> bytes;
	size_t at = 0;
	bool fail = false;
	static int64_t read (const clap_istream_t* s, void* data, uint64_t size)
	{
		auto& t = *static_cast<Trickle*> (s->ctx);
		// Ten bytes is past the 8-byte header, so the error comes two bytes into the record, after
		// a header that was in order.
		if (t.fail && t.at >= 10)
			return -1;
		if (t.at >= t.bytes.size () || size == 0)
			return 0;
		// Hands over one byte however many were asked for, so a 72-byte state arrives only if the
		// reader keeps calling until it has everything.
		std::memcpy (data, &t.bytes[t.at++], 1);
		return 1;
	}
	static int64_t write (const clap_ostream_t* s, const void* data, uint64_t size)
	{
		auto& t = *static_cast<Trickle*> (s->ctx);
		// Writing counts the bytes collected, not at: ten calls succeed and the eleventh fails.
		if (t.fail && t.bytes.size () >= 10)
			return -1;
		if (size == 0)
			return 0;
		t.bytes.push_back (*static_cast<const uint8_t*> (data));
		return 1;
	}
};

TEST (ClapState, PartialReadsAndWrites)
{
	const std::vector<uint8_t> expected = stateWith (kSomeSettings);
	Runner r (64);
	Host::InputEvents events;
	for (const std::string& s : kSomeSettings)
		r.set (events, s);
	r.run (64, events);
	const auto* state = r.instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
	ASSERT_NE (state, nullptr);

	Trickle out;
	const clap_ostream_t ostream {&out, &Trickle::write};
	ASSERT_TRUE (state->save (&r.instance.plugin (), &ostream));
	EXPECT_EQ (out.bytes, expected);

	Runner fresh (64);
	Trickle in {expected};
	const clap_istream_t istream {&in, &Trickle::read};
	ASSERT_TRUE (state->load (&fresh.instance.plugin (), &istream));
	EXPECT_EQ (fresh.instance.saveState (), expected);

	Trickle broken;
	broken.fail = true;
	const clap_ostream_t brokenOut {&broken, &Trickle::write};
	EXPECT_FALSE (state->save (&r.instance.plugin (), &brokenOut));
	Trickle brokenRead {expected};
	brokenRead.fail = true;
	const clap_istream_t brokenIn {&brokenRead, &Trickle::read};
	const std::vector<uint8_t> before = fresh.instance.saveState ();
	EXPECT_FALSE (state->load (&fresh.instance.plugin (), &brokenIn));
	EXPECT_EQ (fresh.instance.saveState (), before);
}

TEST (ClapState, RefusesStreamsThatAreNotOurs)
{
	const std::vector<uint8_t> good = stateWith (kSomeSettings);
	auto changed = [&good] (size_t at, uint8_t value) {
		std::vector<uint8_t> bytes = good;
		bytes[at] = value;
		return bytes;
	};
	struct Case
	{
		const char* what;
		std::vector<uint8_t> bytes;
	};
	// The lengths are 0, 8, 71, 73, 144, 72, 72 and 64 bytes. The two with a changed header byte
	// keep the right length, so only a check of the magic or the version can refuse them.
	const Case cases[] = {
	    {"empty", {}},
	    {"header only", std::vector<uint8_t> (good.begin (), good.begin () + 8)},
	    {"one byte short", std::vector<uint8_t> (good.begin (), good.end () - 1)},
	    {"one byte long", [&good] { auto b = good; b.push_back (0); return b; }()},
	    {"twice as long", [&good] { auto b = good; b.insert (b.end (), good.begin (), good.end ()); return b; }()},
	    {"another magic", changed (0, 'X')},
	    {"another version", changed (4, 2)},
	    {"the bare record", std::vector<uint8_t> (good.begin () + 8, good.end ())},
	};
	for (const Case& c : cases)
	{
		Runner r (64);
		Host::InputEvents events;
		// -11 is neither the default (-20) nor the value in the refused streams (-31.5), so both a
		// reset and a partly applied load would show up in the bytes compared below.
		r.set (events, "Threshold=-11");
		r.run (64, events);
		const std::vector<uint8_t> before = r.instance.saveState ();
		EXPECT_FALSE (r.instance.loadState (c.bytes)) << c.what;
		EXPECT_EQ (r.instance.saveState (), before) << c.what;
	}
}

// Levels stored out of range come back at the range's end, NaN as the default, list
// indices held to their lists: as the VST 3 build restores the same record.
TEST (ClapState, StoredValuesHeldToTheirRanges)
{
	// Starts from a valid default state and leaves the header and length alone, so the load is
	// accepted and only the patched fields are put to the test.
	std::vector<uint8_t> bytes = stateWith ({});
	putFloat (bytes, 8 + 0, 1000.f);  // input gain
	putFloat (bytes, 8 + 4, NAN);     // threshold
	// The ratio is stored as a one-byte list index; 77 comes back as 10, the last of the eleven
	// entries.
	bytes[8 + 8] = 77;                // ratio index
	putFloat (bytes, 8 + 56, -5.f);   // drive filter
	Runner r (64);
	ASSERT_TRUE (r.instance.loadState (bytes));
	EXPECT_EQ (r.instance.value (kParamInputGain), 24.0);
	// NaN compares false with both ends of a range, so it has no nearest end to be held to; the
	// default takes its place.
	EXPECT_EQ (r.instance.value (kParamThreshold), -20.0);
	EXPECT_EQ (r.instance.value (kParamRatio), 10.0);
	EXPECT_EQ (r.instance.value (kParamDriveFilter), 10.0);
}

} // namespace
} // namespace Testing
} // namespace BrakCompressorProVST
