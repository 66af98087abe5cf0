/*
 * Splits a typed setting at its equals sign, finds the table row by title, and lets the row's kind
 * decide how the value is read. Each step returns an empty result on failure, and readSettingText
 * turns that into a message. Values outside the row's range are rejected rather than clamped.
 */
#include "parametertext.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace BrakCompressorProVST {

namespace {

bool equalIgnoringCase (const std::string& a, const std::string& b)
{
	if (a.size () != b.size ())
		return false;
	// The casts matter because tolower is undefined for negative char values other than EOF.
	for (size_t i = 0; i < a.size (); ++i)
		if (std::tolower (static_cast<unsigned char> (a[i])) !=
		    std::tolower (static_cast<unsigned char> (b[i])))
			return false;
	return true;
}

// A finite number filling the whole text, or one followed by `units` ("120 Hz").
std::optional<double> number (const std::string& text, const char* units)
{
	if (text.empty ())
		return std::nullopt;
	char* end = nullptr;
	errno = 0;
	const double value = std::strtod (text.c_str (), &end);
	// strtod also accepts "inf" and "nan", hence the finite check; errno was cleared above so that
	// ERANGE can only come from this call.
	if (end == text.c_str () || errno == ERANGE || !std::isfinite (value))
		return std::nullopt;
	const std::string rest = trimText (end);
	if (!rest.empty () && !(units && *units && equalIgnoringCase (rest, units)))
		return std::nullopt;
	return value;
}

// The index of the entry `text` names: as shown, else ignoring case.
std::optional<double> entryIndex (const char* const* entries, int32_t count, const std::string& text)
{
	// The exact pass runs over all entries first, so an earlier entry differing only in case can't
	// win.
	for (int32_t i = 0; i < count; ++i)
		if (text == entries[i])
			return double (i);
	for (int32_t i = 0; i < count; ++i)
		if (equalIgnoringCase (text, entries[i]))
			return double (i);
	return std::nullopt;
}

const char* const kSwitchTexts[2] = {"Off", "On"};

} // namespace

std::string trimText (const std::string& text)
{
	const auto first = text.find_first_not_of (" \t\r");
	if (first == std::string::npos)
		return {};
	// A non-blank character exists at this point, so the backward search can't fail.
	return text.substr (first, text.find_last_not_of (" \t\r") - first + 1);
}

const ParameterSpec* findSettingByTitle (const std::string& title)
{
	const ParameterSpec* caseless = nullptr;
	int caselessMatches = 0;
	for (int32_t i = 0; i < kSettingCount; ++i)
	{
		const ParameterSpec& spec = kParameterTable[size_t (i)];
		if (title == spec.title)
			return &spec;
		if (equalIgnoringCase (title, spec.title))
		{
			caseless = &spec;
			++caselessMatches;
		}
	}
	// A title matching several settings when case is ignored is ambiguous and counts as not found.
	return caselessMatches == 1 ? caseless : nullptr;
}

std::optional<double> plainFromText (const ParameterSpec& spec, const std::string& typed)
{
	const std::string text = trimText (typed);
	std::optional<double> plain;
	switch (spec.kind)
	{
		case ParameterKind::range: plain = number (text, spec.units); break;
		// Only entry texts count, not indices: "4:1" gives 4, but "4" gives nothing.
		case ParameterKind::list: plain = entryIndex (spec.entries, spec.entryCount, text); break;
		case ParameterKind::toggle:
			plain = entryIndex (kSwitchTexts, 2, text);
			if (!plain)
			{
				// Null units mean that any text after the digit is refused.
				plain = number (text, nullptr);
				if (plain && *plain != 0.0 && *plain != 1.0)
					plain.reset ();
			}
			break;
		case ParameterKind::meter: break;
	}
	if (plain && (*plain < spec.minPlain || *plain > spec.maxPlain))
		plain.reset ();
	return plain;
}

std::optional<PlainSetting> readSettingText (const std::string& text, std::string& error)
{
	// The first equals sign splits the text; later ones stay in the value.
	const auto equals = text.find ('=');
	if (equals == std::string::npos)
	{
		error = "expected Title=value, got \"" + text + "\"";
		return std::nullopt;
	}
	const std::string title = trimText (text.substr (0, equals));
	const std::string value = trimText (text.substr (equals + 1));
	const ParameterSpec* spec = findSettingByTitle (title);
	if (!spec)
	{
		error = "no setting titled \"" + title + "\"";
		return std::nullopt;
	}
	const std::optional<double> plain = plainFromText (*spec, value);
	if (!plain)
	{
		error = "\"" + value + "\" is not a value of \"" + spec->title + "\"";
		return std::nullopt;
	}
	return PlainSetting {spec, *plain};
}

} // namespace BrakCompressorProVST
