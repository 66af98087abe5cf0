/*
 * Turns the argument list into a CommandLine in one pass from left to right, and holds the help
 * text. An option that carries a value is recognised by isOption() and then read by takeValue(),
 * which moves the loop's index forward when the value is an argument of its own. The first mistake
 * ends the pass with a message in `error` and no result, so the caller never gets half-read
 * options.
 */
#include "commandline.h"

namespace BrakCompressorProVST {
namespace Standalone {

namespace {

// "--name=value" and "--name value" both give the value.
bool takeValue (const std::vector<std::string>& arguments, size_t& index, const std::string& name,
                std::string& value, std::string& error)
{
	const std::string& argument = arguments[index];
	if (argument.size () > name.size () && argument.compare (0, name.size (), name) == 0 &&
	    argument[name.size ()] == '=')
	{
		// Only the equals sign right after the name splits: "--set=Ratio=4:1" gives "Ratio=4:1".
		// "--set=" succeeds with an empty value, which is left to the caller to judge.
		value = argument.substr (name.size () + 1);
		return true;
	}
	if (index + 1 >= arguments.size ())
	{
		error = name + " needs a value";
		return false;
	}
	// The index is the caller's loop variable: moving it here keeps the value from being read as
	// an option next. The argument is taken whatever it looks like, even with leading dashes.
	value = arguments[++index];
	return true;
}

bool isOption (const std::string& argument, const std::string& name)
{
	// The equals sign must follow the name at once, so "--presets" does not pass for "--preset"
	// and ends as an unknown option.
	return argument == name || (argument.size () > name.size () &&
	                            argument.compare (0, name.size (), name) == 0 &&
	                            argument[name.size ()] == '=');
}

} // namespace

std::optional<CommandLine> parseCommandLine (const std::vector<std::string>& arguments,
                                             std::string& error)
{
	CommandLine line;
	for (size_t i = 0; i < arguments.size (); ++i)
	{
		const std::string& argument = arguments[i];
		if (argument == "--help" || argument == "-h")
			line.showHelp = true;
		else if (argument == "--version")
			line.showVersion = true;
		else if (argument == "--no-gui")
			line.noGui = true;
		else if (argument == "--connect")
			line.connect = true;
		else if (isOption (argument, "--preset"))
		{
			// An empty preset can stand for "not given yet" because an empty value is refused
			// below.
			if (!line.preset.empty ())
			{
				error = "--preset is given twice";
				return std::nullopt;
			}
			if (!takeValue (arguments, i, "--preset", line.preset, error))
				return std::nullopt;
			if (line.preset.empty ())
			{
				error = "--preset needs a preset's name or a .vstpreset file";
				return std::nullopt;
			}
		}
		else if (isOption (argument, "--set"))
		{
			std::string text;
			if (!takeValue (arguments, i, "--set", text, error))
				return std::nullopt;
			line.sets.push_back (text);
		}
		else
		{
			error = "unknown option '" + argument + "' (--help lists the options)";
			return std::nullopt;
		}
	}
	return line;
}

std::string usageText ()
{
	return "usage: brakmoor2.3 [--no-gui] [--connect] [--preset NAME|FILE.vstpreset]\n"
	       "                   [--set \"Title=value\"]...\n"
	       "\n"
	       "Brakmoor 2.3 as a JACK client (\"Brakmoor 2.3\": two inputs, two outputs).\n"
	       "The settings are restored at start and saved at a clean exit in\n"
	       "$XDG_CONFIG_HOME/brakmoor2.3/settings (~/.config when the variable is unset).\n"
	       "\n"
	       "  --no-gui        run without the window (stop with Ctrl+C or SIGTERM)\n"
	       "  --connect       connect the system's first two capture ports to the inputs\n"
	       "                  and the outputs to its first two playback ports (by default\n"
	       "                  nothing is connected: a microphone into speakers can howl)\n"
	       "  --preset NAME   apply a factory preset by its name, or a .vstpreset file\n"
	       "  --set TEXT      one setting as \"Title=value\", e.g. \"Threshold=-24 dB\",\n"
	       "                  \"Ratio=4:1\", \"Overdrive On=On\"; after --preset, in order\n"
	       "  --version       print the version\n"
	       "  --help          print this text\n";
}

} // namespace Standalone
} // namespace BrakCompressorProVST
