-- ardour7-lua lv2_presets.lua DIR NAME [@LABEL INDEX:TITLE:VALUE...]...
-- Creates a session with the LV2 build on a stereo track and, for each preset named on the
-- command line (an argument "@LABEL": luasession takes every argument starting with "-"
-- as its own option), finds it in Ardour's preset list by its label, applies it as Ardour's
-- preset menu does, and checks every port it names against the value given. The presets
-- are applied in the order given and then once more backwards, so that a port a preset
-- leaves alone keeps a neighbour's value and shows.
local dir, name = arg[1], arg[2]
dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "engine.lua")

local presets = {}
for i = 3, #arg do
	if arg[i]:sub (1, 1) == "@" then
		presets[#presets + 1] = { label = arg[i]:sub (2), settings = {} }
	else
		assert (#presets > 0, "a value before the first @LABEL: " .. arg[i])
		local p = presets[#presets]
		p.settings[#p.settings + 1] = setting_from_text (arg[i])
	end
end
assert (#presets > 0, "no preset to look for")

create_session (dir, name, 48000)
local track = Session:new_audio_track (2, 2, nil, 1, "T", -1, ARDOUR.TrackMode.Normal, true):front ()
local brakmoor = ARDOUR.LuaAPI.new_plugin (Session, os.getenv ("BRAK_ARDOUR_LV2_URI"),
	ARDOUR.PluginType.LV2, "")
assert (not brakmoor:isnil (), "Ardour does not know the LV2 build")
assert (track:add_processor_by_index (brakmoor, 0, nil, true) == 0, "cannot insert the plug-in")
local plugin = brakmoor:to_insert ():plugin (0)
-- an unknown label finds nothing (nil), so that finding each preset below means something
local none = plugin:preset_by_label ("No Such Preset")
assert (none == nil or not none.valid, "a preset nobody wrote is offered")

local wrong = 0
local function apply (p)
	local record = plugin:preset_by_label (p.label)
	assert (record and record.valid and record.label == p.label,
		"Ardour does not offer the preset " .. p.label)
	assert (plugin:load_preset (record), "Ardour cannot apply the preset " .. p.label)
	-- The presets' values are exact in single precision (resource/presets/presets.txt), so
	-- Ardour must show exactly the port's value.
	local before = wrong
	for _, s in ipairs (p.settings) do
		check_title (brakmoor:to_insert (), s)
		local value = ARDOUR.LuaAPI.get_processor_param (brakmoor, s.index, true)
		if value ~= s.value then
			print (string.format ("%s: %s is %.17g, the preset says %.9g  WRONG", p.label,
				s.title, value, s.value))
			wrong = wrong + 1
		end
	end
	if wrong == before then
		print (string.format ("%-16s offered and applied: %d ports as the preset says", p.label,
			#p.settings))
	end
end
for i = 1, #presets do apply (presets[i]) end
for i = #presets, 1, -1 do apply (presets[i]) end
close_session ()
assert (wrong == 0, wrong .. " port values differ from their presets")
print (#presets .. " presets offered by Ardour, each applied with every port as it says")
