-- ardour7-lua check_params.lua DIR NAME SETTING...
-- Loads the session in a fresh Ardour and checks that every setting came back.
local dir, name = arg[1], arg[2]
dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "engine.lua")
local settings = settings_from_args (3)

load_session (dir, name)
local brakmoor = Session:route_by_name ("T"):nth_plugin (0)
assert (not brakmoor:isnil (), "the plug-in did not come back")
local plugin = brakmoor:to_insert ():plugin (0)

-- Ardour keeps values as float and converts them through the plug-in's normalised
-- values: a restored value lies within a few float steps of the one set. 1e-5 of the
-- range allows that and still tells any real value from its neighbours (and defaults).
local wrong = 0
for _, s in ipairs (settings) do
	check_title (brakmoor:to_insert (), s)
	local value = ARDOUR.LuaAPI.get_processor_param (brakmoor, s.index, true)
	local _, d = plugin:get_parameter_descriptor (parameter_number (plugin, s.index),
		ARDOUR.ParameterDescriptor ())
	local ok = math.abs (value - s.value) <= 1e-5 * (d[2].upper - d[2].lower)
	print (string.format ("%-3d %-14s %12.6g  (set %g)%s", s.index, s.title, value, s.value,
		ok and "" or "  WRONG"))
	if not ok then wrong = wrong + 1 end
end
close_session ()
assert (wrong == 0, wrong .. " parameters did not come back")
print (#settings .. " parameters restored")
