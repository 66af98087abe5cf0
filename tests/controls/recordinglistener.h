#pragma once

#include "vstgui/lib/controls/ccontrol.h"
#include "vstgui/lib/controls/icontrollistener.h"

#include <string>
#include <vector>

namespace BrakTest {

// Records what a control tells its listener, in order: "begin", "value", "end". The
// values reported with each "value" are kept apart.
class RecordingListener : public VSTGUI::IControlListener
{
public:
	std::vector<std::string> events;
	std::vector<float> values;

	void valueChanged (VSTGUI::CControl* control) override
	{
		events.push_back ("value");
		values.push_back (control->getValue ());
	}
	void controlBeginEdit (VSTGUI::CControl*) override { events.push_back ("begin"); }
	void controlEndEdit (VSTGUI::CControl*) override { events.push_back ("end"); }

	// Begins minus ends: 0 when every edit the control opened is closed again.
	int openEdits () const
	{
		int open = 0;
		for (const auto& e : events)
			open += e == "begin" ? 1 : e == "end" ? -1 : 0;
		return open;
	}
	void clear ()
	{
		events.clear ();
		values.clear ();
	}
};

using Events = std::vector<std::string>;

} // namespace BrakTest
