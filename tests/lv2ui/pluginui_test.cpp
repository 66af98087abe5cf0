// The LV2 UI in the test process, without a window (no parent: the views are built and
// attached, nothing is shown): port events against the controls, edits against the
// host's write and touch, resizing against the host's resize feature.
#include "lv2/ui/pluginui.h"
#include "lv2/ui/vstguistart.h"
#include "parameters/parameterid.h"
#include "support/frameclick.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace BrakCompressorProVST {
namespace Lv2 {
namespace {

using VSTGUI::CControl;
using VSTGUI::CFrame;

// Stands in for the host. The UI gets a pointer to this object as its controller and as the handle
// of both features, so the static callbacks can cast it back. Touches and writes share one list
// because their order relative to each other is part of what is compared.
struct RecordingHost
{
	struct Call
	{
		std::string kind; // "touch", "release" or "write"
		uint32_t port;
		float value;
		bool operator== (const Call& o) const
		{
			return kind == o.kind && port == o.port && value == o.value;
		}
	};
	std::vector<Call> calls;
	std::vector<std::pair<int, int>> sizes;

	// Size sizeof (float) with format 0 is LV2's plain float protocol. A failed ASSERT returns
	// from this function, so the buffer is not read as a float when the size or format is another.
	static void write (LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t format,
	                   const void* buffer)
	{
		ASSERT_EQ (size, sizeof (float));
		ASSERT_EQ (format, 0u);
		static_cast<RecordingHost*> (c)->calls.push_back (
		    {"write", port, *static_cast<const float*> (buffer)});
	}
	// A touch carries no value. It is recorded with 0 so that whole call lists can be compared
	// with ==.
	static void touch (LV2UI_Feature_Handle h, uint32_t port, bool grabbed)
	{
		static_cast<RecordingHost*> (h)->calls.push_back ({grabbed ? "touch" : "release", port, 0.f});
	}
	static int resize (LV2UI_Feature_Handle h, int width, int height)
	{
		static_cast<RecordingHost*> (h)->sizes.push_back ({width, height});
		return 0;
	}

	// Both handles hold this object's own address: a copied or moved host would still record into
	// the original.
	LV2UI_Touch touchFeature {this, touch};
	LV2UI_Resize resizeFeature {this, resize};
};

// Lets GoogleTest print a failed comparison of call lists as readable text, such as "write 11 0".
std::ostream& operator<< (std::ostream& out, const RecordingHost::Call& call)
{
	return out << call.kind << " " << call.port << " " << call.value;
}

class PluginUiTest : public ::testing::Test
{
protected:
	// Runs once before the suite's first test, so the tests share one started VSTGUI with the
	// resources of the source tree.
	static void SetUpTestSuite () { startVstgui (BRAK_SOURCE_DIR "/resource/bundle"); }

	// A feature left out is a null pointer, as is the write function without withWrite. The UI
	// keeps calling back into host, which must therefore outlive it: host belongs to the fixture,
	// while the tests hold the UI in a local variable.
	std::unique_ptr<PluginUi> open (bool withTouch, bool withResize, bool withWrite = true)
	{
		HostFeatures features;
		features.touch = withTouch ? &host.touchFeature : nullptr;
		features.resize = withResize ? &host.resizeFeature : nullptr;
		auto ui = std::make_unique<PluginUi> (withWrite ? RecordingHost::write : nullptr, &host,
		                                      features);
		// Without a window the frame is not attached; attach it as opening one would, so
		// that the controls find the frame and the UI behind it.
		ui->frameForTests ()->attached (ui->frameForTests ());
		return ui;
	}

	// Takes the first view with this tag that also has a listener, and passes over one that has
	// the tag but no listener. The walk cannot be stopped early, so the check of found keeps later
	// matches from replacing the first. Returns null when nothing matches.
	static CControl* control (PluginUi& ui, int32_t tag)
	{
		CControl* found = nullptr;
		ui.frameForTests ()->forEachChild ([&] (VSTGUI::CView* view) {
			auto* c = dynamic_cast<CControl*> (view);
			if (!found && c && c->getTag () == tag && c->getListener ())
				found = c;
		});
		return found;
	}

	static void portEvent (PluginUi& ui, uint32_t port, float value)
	{
		ui.portEvent (port, sizeof (float), 0, &value);
	}

	RecordingHost host;
};

TEST_F (PluginUiTest, PortEventsMoveTheControlsAndBadOnesChangeNothing)
{
	auto ui = open (true, true);
	CControl* inputGain = control (*ui, kParamInputGain);
	CControl* bypass = control (*ui, kParamBypass);
	ASSERT_TRUE (inputGain && bypass);

	portEvent (*ui, 4, -7.5f);
	EXPECT_FLOAT_EQ (inputGain->getValue (), -7.5f);
	portEvent (*ui, 11, 0.f); // enabled off: the BYPASS switch is on
	EXPECT_FLOAT_EQ (bypass->getValue (), 1.f);

	const float nan = std::numeric_limits<float>::quiet_NaN ();
	const float inf = std::numeric_limits<float>::infinity ();
	// Both ports hold a known good value by now, -7.5 dB and enabled 0. A NaN that reached a
	// control would fail the comparisons below, since NaN equals nothing.
	for (float bad : {nan, inf, -inf})
	{
		portEvent (*ui, 4, bad);
		portEvent (*ui, 11, bad);
	}
	EXPECT_FLOAT_EQ (inputGain->getValue (), -7.5f) << "the last good value stays";
	EXPECT_FLOAT_EQ (bypass->getValue (), 1.f);

	// Unknown ports, audio ports, other protocols, a short or missing buffer: ignored.
	const float value = 3.f;
	// 3 dB is a valid gain, so if one of the three calls on port 4 were accepted, the knob would
	// leave -7.5. Those calls are wrong in one argument apiece: the format, the size or the
	// buffer.
	ui->portEvent (999, sizeof (float), 0, &value);
	ui->portEvent (0, sizeof (float), 0, &value);
	ui->portEvent (4, sizeof (float), 1, &value);
	ui->portEvent (4, 2, 0, &value);
	ui->portEvent (4, sizeof (float), 0, nullptr);
	EXPECT_FLOAT_EQ (inputGain->getValue (), -7.5f);

	// Out of range: clamped to the control's range, and the next good value is shown.
	portEvent (*ui, 4, 1e30f);
	EXPECT_FLOAT_EQ (inputGain->getValue (), 24.f);
	portEvent (*ui, 4, 2.f);
	EXPECT_FLOAT_EQ (inputGain->getValue (), 2.f);
	EXPECT_TRUE (host.calls.empty ()) << "showing values writes nothing back";

	// Meter ports with garbage: still drawable afterwards.
	for (uint32_t port = 20; port < 26; ++port)
		for (float bad : {nan, inf, -inf, -1e30f, 1e30f})
			portEvent (*ui, port, bad);
	// There is no value to compare here: the test only needs the redraw request and the idle call
	// to return after the garbage.
	ui->frameForTests ()->invalid ();
	ui->idle ();
}

TEST_F (PluginUiTest, AClickWritesThePortBracketedByTouch)
{
	auto ui = open (true, false);
	portEvent (*ui, 11, 1.f); // enabled: BYPASS off
	BrakTesting::click (*ui->frameForTests (), {645, 667}); // BYPASS switch track
	// Only the middle value is real: the click turns BYPASS on, which the port expresses as
	// enabled 0. The zeros beside it are what touch () records.
	const std::vector<RecordingHost::Call> expected {
	    {"touch", 11, 0.f}, {"write", 11, 0.f}, {"release", 11, 0.f}};
	EXPECT_EQ (host.calls, expected);
}

TEST_F (PluginUiTest, WithoutTouchOrWriteTheEditsStillWorkOrAreDropped)
{
	{
		// No port event comes first: BYPASS is off in a newly opened UI, so the click turns it on
		// and writes enabled 0.
		auto ui = open (false, false);
		BrakTesting::click (*ui->frameForTests (), {645, 667});
		const std::vector<RecordingHost::Call> expected {{"write", 11, 0.f}};
		EXPECT_EQ (host.calls, expected);
	}
	// The host is shared by both halves, so the first half's write must go before the second list
	// is compared.
	host.calls.clear ();
	{
		auto ui = open (true, false, false);
		BrakTesting::click (*ui->frameForTests (), {645, 667});
		const std::vector<RecordingHost::Call> expected {{"touch", 11, 0.f}, {"release", 11, 0.f}};
		EXPECT_EQ (host.calls, expected);
	}
}

TEST_F (PluginUiTest, ResizingKeepsTheAspectBetweenHalfAndTwiceTheSize)
{
	auto ui = open (false, true);
	ASSERT_EQ (host.sizes.size (), 1u);
	EXPECT_EQ (host.sizes[0], (std::pair<int, int> {880, 760})) << "every opening starts at 100 %";

	struct ResizeCase
	{
		int width, height;
		double zoom;
		bool asksBack;
		int keptWidth, keptHeight;
	};
	// The width alone decides the zoom: width / 880, held between 0.5 and 2, and the height
	// follows as 760 times that. 1320 x 900 gives 1.5 and so 1320 x 1140; 100 x 2000 gives 0.11,
	// raised to 0.5, whatever its height. The host is asked again only when the size kept differs
	// from the size it set.
	const ResizeCase cases[] = {
	    {1760, 1520, 2.0, false, 1760, 1520}, {440, 380, 0.5, false, 440, 380},
	    {3000, 100, 2.0, true, 1760, 1520},   {100, 2000, 0.5, true, 440, 380},
	    {1320, 900, 1.5, true, 1320, 1140},   {0, 0, 0.5, true, 440, 380},
	    {-5, -5, 0.5, true, 440, 380},
	};
	for (const ResizeCase& c : cases)
	{
		// Drops the request made on opening or by the previous case, so that a request found below
		// belongs to this one.
		host.sizes.clear ();
		EXPECT_EQ (ui->hostResized (c.width, c.height), 0);
		EXPECT_DOUBLE_EQ (ui->frameForTests ()->getZoom (), c.zoom) << c.width;
		if (c.asksBack)
		{
			ASSERT_EQ (host.sizes.size (), 1u) << c.width;
			EXPECT_EQ (host.sizes[0], (std::pair<int, int> {c.keptWidth, c.keptHeight}));
		}
		else
			EXPECT_TRUE (host.sizes.empty ()) << c.width;
	}
}

TEST_F (PluginUiTest, WithoutTheHostsResizeTheWindowStaysAtFullSize)
{
	auto ui = open (false, false);
	// The same size gives zoom 2 when the host has the resize feature. Here it is refused with a
	// nonzero result and the zoom stays at 1.
	EXPECT_NE (ui->hostResized (1760, 1520), 0);
	EXPECT_DOUBLE_EQ (ui->frameForTests ()->getZoom (), 1.0);
	EXPECT_TRUE (host.sizes.empty ());
}

} // namespace
} // namespace Lv2
} // namespace BrakCompressorProVST
