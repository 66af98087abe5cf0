/*
 * Turns "Title=value" and "ID=normalised" texts into parameter IDs with normalised values.
 * parseAssignments takes whole lists and hands each text to parseNormalizedAssignment, which
 * parses the number itself, or to parseSetting, which splits the text and passes both halves to
 * resolveSetting. That function finds the parameter by its title, lets the controller read the
 * value, falls back to step names and then checks the result against the controller's own display.
 * The controller is just queried here; no value is set on it. Bad input ends in a HostError, so a
 * caller gets a complete result or none.
 */
#include "parametersetting.h"

#include "hosterror.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace BrakCompressorProVST {
namespace Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::string trim (const std::string& text)
{
	const auto first = text.find_first_not_of (" \t");
	// Blank text must leave here: substr with npos as its start would throw std::out_of_range.
	if (first == std::string::npos)
		return {};
	const auto last = text.find_last_not_of (" \t");
	return text.substr (first, last - first + 1);
}

// Works byte by byte, so multi-byte UTF-8 letters get no proper case folding. The cast to unsigned
// char matters because tolower is undefined for negative values other than EOF.
std::string lower (std::string text)
{
	for (auto& c : text)
		c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
	return text;
}

// The whole text as a number, or nothing.
std::optional<double> parseNumber (const std::string& text)
{
	const std::string t = trim (text);
	if (t.empty ())
		return std::nullopt;
	char* end = nullptr;
	// strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
	// reject a good number.
	errno = 0;
	const double value = std::strtod (t.c_str (), &end);
	// The parse must reach the end of the text: "4:1" stops at the colon and gives nothing. "inf"
	// and "nan" do pass, so callers have to check for them.
	if (end != t.c_str () + t.size () || errno == ERANGE)
		return std::nullopt;
	return value;
}

// The number a display string starts with and half a unit of its last shown decimal.
std::optional<std::pair<double, double>> parseDisplayedNumber (const std::string& text)
{
	const std::string t = trim (text);
	char* end = nullptr;
	const double value = std::strtod (t.c_str (), &end);
	// A display such as "Off" starts with no number, and the caller then has nothing to compare.
	if (end == t.c_str ())
		return std::nullopt;
	const std::string shown (t.c_str (), static_cast<size_t> (end - t.c_str ()));
	const auto dot = shown.find ('.');
	int decimals = 0;
	if (dot != std::string::npos)
		while (dot + 1 + size_t (decimals) < shown.size () &&
		       std::isdigit (static_cast<unsigned char> (shown[dot + 1 + size_t (decimals)])))
			++decimals;
	// "-30.00 dB" has two decimals and gives -30 with 0.005; "12" has none and gives 12 with 0.5.
	return std::make_pair (value, 0.5 * std::pow (10.0, -decimals));
}

// Returns an empty string when the controller cannot format the value. That cannot match a step
// name by accident, because resolveSetting refuses empty text first.
std::string displayOf (IEditController& controller, ParamID id, ParamValue normalized)
{
	String128 text {};
	if (controller.getParamStringByValue (id, normalized, text) != kResultOk)
		return {};
	return VST3::StringConvert::convert (text);
}

// Every step's display string, in order: "1:1, 1.5:1, ..., Inf:1".
std::string stepNames (IEditController& controller, const ParameterInfo& info)
{
	// Needs a stepCount above 0, since it is the divisor. It counts intervals, so the loop
	// includes it: a stepCount of 3 means four steps at 0, 1/3, 2/3 and 1.
	std::string names;
	for (int32 step = 0; step <= info.stepCount; ++step)
	{
		if (step > 0)
			names += ", ";
		names += trim (displayOf (controller, info.id, double (step) / double (info.stepCount)));
	}
	return names;
}

// An exact match returns at once. Matches that ignore case are only counted until the whole list
// has been seen, because a later parameter may still match exactly.
ParameterInfo findByTitle (IEditController& controller, const std::string& title)
{
	const int32 count = controller.getParameterCount ();
	std::optional<ParameterInfo> caseless;
	int caselessMatches = 0;
	for (int32 index = 0; index < count; ++index)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (index, info) != kResultOk)
			continue;
		const std::string name = VST3::StringConvert::convert (info.title);
		if (name == title)
			return info;
		if (lower (name) == lower (title))
		{
			caseless = info;
			++caselessMatches;
		}
	}
	// With titles "Mix" and "MIX", asking for "mix" counts two matches and is refused rather than
	// guessed.
	if (caselessMatches == 1)
		return *caseless;
	throw HostError ("no parameter titled \"" + title + "\"");
}

} // namespace

ParameterAssignment resolveSetting (IEditController& controller, const std::string& title,
                                    const std::string& valueText)
{
	const ParameterInfo info = findByTitle (controller, trim (title));
	const std::string name = VST3::StringConvert::convert (info.title);
	const std::string text = trim (valueText);
	if (text.empty ())
		throw HostError ("no value given for \"" + name + "\"");
	if ((info.flags & ParameterInfo::kIsReadOnly) != 0)
		throw HostError ("\"" + name + "\" is read-only");

	// The number is kept for the range check further down; text like "4:1" leaves it empty and is
	// judged by the controller alone.
	const std::optional<double> number = parseNumber (text);
	if (number && !std::isfinite (*number))
		throw HostError ("value \"" + text + "\" for \"" + name + "\" is not a finite number");

	std::optional<ParamValue> normalized;
	String128 text16 {};
	ParamValue candidate = 0.0;
	// The candidate counts only when both the conversion to UTF-16 and the controller's reader
	// succeed.
	if (VST3::StringConvert::convert (text, text16) &&
	    controller.getParamValueByString (info.id, text16, candidate) == kResultOk)
		normalized = candidate;

	// A stepped parameter may also be named by the display string of one of its steps,
	// in any case ("32x" for "32X").
	if (!normalized && info.stepCount > 0)
	{
		// The first matching step wins if several steps share a display string.
		for (int32 step = 0; step <= info.stepCount && !normalized; ++step)
		{
			const ParamValue value = double (step) / double (info.stepCount);
			if (lower (trim (displayOf (controller, info.id, value))) == lower (text))
				normalized = value;
		}
	}
	// A NaN from the controller has to be caught here, because it compares false in both range
	// checks below.
	if (!normalized || !std::isfinite (*normalized))
	{
		std::string message = "value \"" + text + "\" is not valid for \"" + name + "\"";
		if (info.stepCount > 0)
			message += " (it takes " + stepNames (controller, info) + ")";
		throw HostError (message);
	}

	// Readers limit numbers to the parameter's range; a clamped value sits at an end of
	// the normalised range, and there the display must read back as the number given.
	if (number && (*normalized <= 0.0 || *normalized >= 1.0))
	{
		const std::string shown = displayOf (controller, info.id, *normalized);
		if (auto displayed = parseDisplayedNumber (shown))
		{
			// If 12 is typed and the display at the upper end reads "0.0 dB", the difference of 12
			// exceeds the tolerance of about 0.05 and the value is refused. The relative term
			// absorbs floating-point rounding for large numbers.
			const double tolerance = displayed->second + 1e-9 * std::fabs (*number);
			if (std::fabs (displayed->first - *number) > tolerance)
				throw HostError ("value " + text + " is out of range for \"" + name +
				                 "\" (the nearest is " + trim (shown) + ")");
		}
	}
	// Still needed after the display check, which is skipped for text that is no plain number and
	// passes when the display agrees with an unclamped value.
	if (*normalized < 0.0 || *normalized > 1.0)
		throw HostError ("value \"" + text + "\" is out of range for \"" + name + "\"");
	return {info.id, *normalized};
}

ParameterAssignment parseSetting (IEditController& controller, const std::string& assignment)
{
	// Splits at the first equals sign, so a value may contain another one but a title cannot.
	const auto equals = assignment.find ('=');
	if (equals == std::string::npos)
		throw HostError ("expected Title=value, got \"" + assignment + "\"");
	return resolveSetting (controller, assignment.substr (0, equals),
	                       assignment.substr (equals + 1));
}

ParameterAssignment parseNormalizedAssignment (const std::string& assignment,
                                               IEditController* controller)
{
	const auto equals = assignment.find ('=');
	if (equals == std::string::npos)
		throw HostError ("expected ID=normalised, got \"" + assignment + "\"");
	const std::string idText = trim (assignment.substr (0, equals));
	const std::string valueText = trim (assignment.substr (equals + 1));

	char* end = nullptr;
	errno = 0;
	const unsigned long id = std::strtoul (idText.c_str (), &end, 10);
	// strtoul accepts a minus sign and wraps the result, and it reads empty text as 0, so both are
	// refused explicitly. The upper limit matters where unsigned long is wider than the 32-bit
	// ParamID.
	if (idText.empty () || idText[0] == '-' || end != idText.c_str () + idText.size () ||
	    errno == ERANGE || id > 0xFFFFFFFFul)
		throw HostError ("\"" + idText + "\" is not a parameter ID");

	const std::optional<double> value = parseNumber (valueText);
	if (!value)
		throw HostError ("\"" + valueText + "\" is not a number (parameter " + idText + ")");
	// Written as a negated "inside" test so that NaN, which parseNumber lets through, is refused
	// too.
	if (!(*value >= 0.0 && *value <= 1.0))
		throw HostError ("normalised value " + valueText + " for parameter " + idText +
		                 " is outside [0, 1]");

	// Without a controller there is no list to check against, and the ID is taken as given.
	if (controller)
	{
		bool known = false;
		const int32 count = controller->getParameterCount ();
		for (int32 index = 0; index < count && !known; ++index)
		{
			ParameterInfo info {};
			known = controller->getParameterInfo (index, info) == kResultOk && info.id == id;
		}
		if (!known)
			throw HostError ("the plug-in has no parameter with ID " + idText);
	}
	return {static_cast<ParamID> (id), *value};
}

std::vector<ParameterAssignment> parseAssignments (IEditController* controller,
                                                   const std::vector<std::string>& params,
                                                   const std::vector<std::string>& sets)
{
	std::vector<ParameterAssignment> result;
	for (const auto& text : params)
		result.push_back (parseNormalizedAssignment (text, controller));
	// Checked only when there are titles to resolve, so ID assignments alone work without a
	// controller.
	if (!sets.empty () && !controller)
		throw HostError ("--set needs the plug-in's edit controller, and this plug-in has none; "
		                 "use --param ID=normalised");
	for (const auto& text : sets)
		result.push_back (parseSetting (*controller, text));
	return result;
}

} // namespace Host
} // namespace BrakCompressorProVST
