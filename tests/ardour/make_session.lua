-- ardour7-lua make_session.lua DIR NAME RATE FRAMES SETTING...
-- Creates a session with one stereo track carrying Brakmoor 2.3 (the VST 3 build, or the
-- LV2 build when BRAK_ARDOUR_LV2_URI names it), applies the settings,
-- records FRAMES samples of silence (the test then overwrites the take with its input:
-- Ardour 7.3 has no headless import), and saves.
local dir, name, rate, frames = arg[1], arg[2], tonumber (arg[3]), tonumber (arg[4])
dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "engine.lua")
local settings = settings_from_args (5)

create_session (dir, name, rate)
local track = Session:new_audio_track (2, 2, nil, 1, "T", -1, ARDOUR.TrackMode.Normal, true):front ()
-- The VST 3 build by its processor class ID, or, with BRAK_ARDOUR_LV2_URI set, the LV2
-- build by its URI.
local lv2_uri = os.getenv ("BRAK_ARDOUR_LV2_URI")
local brakmoor
if lv2_uri and lv2_uri ~= "" then
	brakmoor = ARDOUR.LuaAPI.new_plugin (Session, lv2_uri, ARDOUR.PluginType.LV2, "")
else
	brakmoor = ARDOUR.LuaAPI.new_plugin (Session, "0CF9CC8E42E06A7053652F163CE63390",
		ARDOUR.PluginType.VST3, "")
end
assert (not brakmoor:isnil (), "Ardour does not know Brakmoor 2.3 (scanner cache?)")
assert (track:add_processor_by_index (brakmoor, 0, nil, true) == 0, "cannot insert the plug-in")

for _, s in ipairs (settings) do
	check_title (brakmoor:to_insert (), s)
	assert (ARDOUR.LuaAPI.set_processor_param (brakmoor, s.index, s.value),
		"Ardour refused " .. s.title .. " = " .. s.value)
end
-- The first meter is an output: Ardour must not let a script set it.
assert (not ARDOUR.LuaAPI.set_processor_param (brakmoor, 16, 1), "meter 16 accepted a value")

track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
local waited = 0
while Session:transport_sample () < frames do
	sleep (0.01)
	waited = waited + 1
	assert (waited < 3000, "the transport does not roll")
end
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
-- The take becomes a region once Ardour has finished writing it after the stop.
waited = 0
while Session:transport_rolling () or track:playlist ():n_regions () == 0 do
	sleep (0.01)
	waited = waited + 1
	assert (waited < 3000, "the recording did not become a region")
end
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)

Session:save_state ("", false, false, false, false, false)
close_session ()
print ("session saved")
