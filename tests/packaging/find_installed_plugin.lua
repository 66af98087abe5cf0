-- ardour7-lua find_installed_plugin.lua SESSION_DIR UID
-- Prints every VST 3 plug-in that Ardour found on its search path, as "UID<TAB>path",
-- then creates the one with class UID in a new session, as inserting it on a track would.
-- Ardour knows only what its scanner cached for bundles on its search path (~/.vst3,
-- /usr/local/lib/vst3, /usr/lib/vst3, VST3_PATH), so the path shows where it was found.
local dir, uid = arg[1], arg[2]
dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "../ardour/engine.lua")

-- Ardour lists plug-ins only once a session exists.
create_session (dir, "installed", 48000)
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	if info.type == ARDOUR.PluginType.VST3 then
		print (info.unique_id .. "\t" .. info.path)
	end
end
local plugin = ARDOUR.LuaAPI.new_plugin (Session, uid, ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "Ardour cannot create " .. uid)
print ("created " .. plugin:name ())
close_session ()
