#include "plugin.h"

#include "blockprocess.h"
#include "eventintake.h"
#include "gui/editor.h"
#include "settingvalues.h"
#include "statestream.h"
#include "../parameters/parametertable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace BrakCompressorProVST {
namespace Clap {

namespace {

// The lowest and highest rates a host may run us at; outside them the filter designs are
// not made for.
constexpr double kLowestRate = 1000.0;
constexpr double kHighestRate = 768000.0;

// What rings on once the input falls silent: the band-split and tone filters of the
// saturation and drive stages and the oversamplers' half-band filters. Their outputs
// largely cancel (the split's bands add up to the input), so whatever the settings the
// output falls below the 32-bit output's resolution within about a millisecond (the
// tests measure it at every rate); twice that and a few samples more is the tail.
constexpr double kTailSeconds = 0.002;
constexpr uint32_t kTailExtraSamples = 16;

size_t meterSlot (const ParameterSpec& spec)
{
	return size_t (&spec - kParameterTable.data ()) - size_t (kSettingCount);
}

} // namespace

Plugin::Plugin (const clap_host_t* host, const clap_plugin_t& callbacks)
: plugin (callbacks), host (host)
{
	plugin.plugin_data = this;
	for (int32_t i = kSettingCount; i < kParameterCount; ++i)
		meterValues[size_t (i - kSettingCount)].store (0.f, std::memory_order_relaxed);
}

Plugin::~Plugin () = default;

bool Plugin::activate (double rate)
{
	if (!(rate >= kLowestRate && rate <= kHighestRate))
		return false;
	sampleRate = rate;
	core.setSampleRate (rate);
	core.activate ();
	active = true;
	return true;
}

clap_process_status Plugin::process (const clap_process_t& process) noexcept
{
	takeEdits (process.out_events);
	const BlockResult result = processBlock (core, process);
	if (result.metered)
		sendMeters (result.meters, process.out_events);
	// also while bypassed: the host keeps calling
	return CLAP_PROCESS_CONTINUE;
}

void Plugin::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
	applyEvents (core, in);
	takeEdits (out);
}

void Plugin::takeEdits (const clap_output_events_t* out) noexcept
{
	Edit edit;
	while (edits.pop (edit))
	{
		if (edit.kind == Edit::Kind::value)
			core.setPlainValue (edit.id, edit.plain);
		if (!out || !out->try_push)
			continue;
		if (edit.kind == Edit::Kind::value)
		{
			clap_event_param_value_t event {};
			event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
			event.param_id = edit.id;
			event.note_id = event.port_index = event.channel = event.key = -1;
			event.value = edit.plain;
			out->try_push (out, &event.header);
		}
		else
		{
			clap_event_param_gesture_t event {};
			event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID,
			                uint16_t (edit.kind == Edit::Kind::begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
			                                                         : CLAP_EVENT_PARAM_GESTURE_END),
			                0};
			event.param_id = edit.id;
			out->try_push (out, &event.header);
		}
	}
}

bool Plugin::createEditor ()
{
	if (editorPtr)
		return false;
	EditorSource source;
	source.setting = [this] (uint32_t id, double& plain) {
		return plainSettingValue (core.currentSettings (), ParameterId (id), plain);
	};
	source.meter = [this] (uint32_t id) {
		const ParameterSpec* spec = findParameter (id);
		if (!spec || spec->kind != ParameterKind::meter)
			return 0.f;
		return float (plainToNormalized (*spec, meterValues[meterSlot (*spec)].load (std::memory_order_relaxed)));
	};
	editorPtr.reset (Editor::create (host, edits, std::move (source)));
	return editorPtr != nullptr;
}

void Plugin::destroyEditor () { editorPtr.reset (); }

void Plugin::sendMeters (const MeterValues& meters, const clap_output_events_t* out) noexcept
{
	for (const MeterOutput& meter : kMeterOutputs)
	{
		const ParameterSpec& spec = *findParameter (meter.id);
		// the meter's plain value: decibels of reduction, the others 0 to 1
		const double plain = normalizedToPlain (spec, double (meters.*meter.value));
		meterValues[meterSlot (spec)].store (float (plain), std::memory_order_relaxed);
		if (!out || !out->try_push)
			continue;
		clap_event_param_value_t event {};
		event.header.size = sizeof event;
		event.header.time = 0;
		event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
		event.header.type = CLAP_EVENT_PARAM_VALUE;
		event.header.flags = 0;
		event.param_id = spec.id;
		event.cookie = nullptr;
		event.note_id = -1;
		event.port_index = -1;
		event.channel = -1;
		event.key = -1;
		event.value = plain;
		out->try_push (out, &event.header);
	}
}

bool Plugin::paramInfo (uint32_t index, clap_param_info_t& info) const
{
	if (index >= uint32_t (kParameterCount))
		return false;
	const ParameterSpec& spec = kParameterTable[index];
	std::memset (&info, 0, sizeof info);
	info.id = spec.id;
	switch (spec.kind)
	{
		case ParameterKind::range: info.flags = CLAP_PARAM_IS_AUTOMATABLE; break;
		case ParameterKind::list:
		case ParameterKind::toggle:
			info.flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
			break;
		case ParameterKind::meter: info.flags = CLAP_PARAM_IS_READONLY; break;
	}
	if (spec.isBypass)
		info.flags |= CLAP_PARAM_IS_BYPASS;
	info.cookie = nullptr;
	std::snprintf (info.name, sizeof info.name, "%s", spec.title);
	info.module[0] = 0;
	info.min_value = spec.minPlain;
	info.max_value = spec.maxPlain;
	info.default_value = initialPlain (spec);
	return true;
}

bool Plugin::paramValue (clap_id id, double& value) const
{
	const ParameterSpec* spec = findParameter (id);
	if (!spec)
		return false;
	if (spec->kind == ParameterKind::meter)
	{
		value = meterValues[meterSlot (*spec)].load (std::memory_order_relaxed);
		return true;
	}
	return plainSettingValue (core.currentSettings (), spec->id, value);
}

bool Plugin::valueToText (clap_id id, double value, char* out, uint32_t capacity) const
{
	const ParameterSpec* spec = findParameter (id);
	return spec && texts.toText (*spec, value, out, capacity);
}

bool Plugin::textToValue (clap_id id, const char* text, double& value) const
{
	const ParameterSpec* spec = findParameter (id);
	return spec && texts.fromText (*spec, text, value);
}

bool Plugin::saveState (const clap_ostream_t& stream) const
{
	return writeState (stream, core.stateRecord ());
}

bool Plugin::loadState (const clap_istream_t& stream)
{
	StateRecord record; // a level stored as NaN restores its default, as in the VST 3 build
	if (!readState (stream, record))
		return false;
	StateGroups all;
	all.compressor = all.drive = all.driveFilter = all.oversampling = true;
	core.restoreState (record, all);
	return true;
}

uint32_t Plugin::tailSamples () const
{
	return uint32_t (std::ceil (kTailSeconds * sampleRate)) + kTailExtraSamples;
}

} // namespace Clap
} // namespace BrakCompressorProVST
