#pragma once

// Settings typed as text, "Title=value", read into plain values from the parameter table
// alone (no SDK): what the factory preset table holds, read the way the VST 3 build's
// presets are made from it (brakhost hands the same texts to the controller): a title as
// shown, or ignoring case; a number in plain units; a list entry or a switch's "On"/"Off"
// as shown, or ignoring case.

#include "parametertable.h"

#include <optional>
#include <string>

namespace BrakCompressorProVST {

// `text` without the spaces, tabs and carriage returns around it.
std::string trimText (const std::string& text);

// The user setting titled `title`: the exact title, else the one title equal to it when
// case is ignored. nullptr for none, and for the meters, which nobody sets.
const ParameterSpec* findSettingByTitle (const std::string& title);

// The plain value `text` means for `spec`, or nothing when it means none or lies outside
// the setting's range: a range takes a number, optionally followed by its units ("120 Hz");
// a list takes one of its entries (its index is the plain value); a switch "On" or "Off",
// or 0 or 1. Spaces around the text are ignored.
std::optional<double> plainFromText (const ParameterSpec& spec, const std::string& text);

struct PlainSetting
{
	const ParameterSpec* spec;
	double plain;
};

// One "Title=value" text as a setting, or nothing with `error` saying why.
std::optional<PlainSetting> readSettingText (const std::string& text, std::string& error);

} // namespace BrakCompressorProVST
