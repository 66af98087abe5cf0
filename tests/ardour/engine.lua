-- Shared start of the Ardour session scripts: unbuffered output (so nothing is lost if
-- Ardour crashes), the Dummy backend (hidden by default) running faster than real time
-- on silence, and the table of settings passed on the command line.
io.stdout:setvbuf ("no")

ARDOUR.config ():set_hide_dummy_backend (false)
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (not backend:isnil (), "no Dummy backend")
backend:set_driver ("10x Speed")
backend:set_device_name ("Silence")

-- Arguments "INDEX:TITLE:VALUE" from position `first` on. INDEX is Ardour's parameter
-- index for a VST 3 plug-in: the position in the controller's parameter list
-- (getParameterInfo), not the parameter ID, counting the read-only meters too. Brakmoor
-- lists its 16 settings first (indices 0..15, Bypass is 7, Oversample 15) and the six
-- meters last (16..21); Ardour makes the meters outputs, which set_processor_param
-- refuses. The LV2 build's control ports come in the same order (Bypass is its
-- "Enabled" control, 1 processing). VALUE is plain, as Ardour shows it: dB, %, Hz, a
-- list's entry index.
function setting_from_text (text)
	local index, title, value = text:match ("^(%d+):([^:]+):(.+)$")
	assert (index, "bad setting " .. text)
	return { index = tonumber (index), title = title, value = tonumber (value) }
end

function settings_from_args (first)
	local list = {}
	for i = first, #arg do
		list[#list + 1] = setting_from_text (arg[i])
	end
	return list
end

-- Ardour's own number of a parameter: for a VST 3 plug-in the index itself, for an LV2
-- plug-in the index of the setting's port (the audio ports come first).
function parameter_number (plugin, index)
	return (plugin:nth_parameter (index, true))
end

-- The plug-in on the track, and a check that Ardour's index names the expected parameter.
function check_title (plugin_insert, setting)
	local plugin = plugin_insert:plugin (0)
	local label = plugin:parameter_label (parameter_number (plugin, setting.index))
	assert (label == setting.title, string.format ("parameter %d is \"%s\", not \"%s\"",
		setting.index, label, setting.title))
end
