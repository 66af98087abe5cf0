/*
 * Exchanges files with a counting program: each wait clears the old answer, signals readiness,
 * then polls until an answer appears or time runs out.
 */
#include "outsidecount.h"

#include <windows.h>

#include <chrono>

namespace BrakCompressorProVST {
namespace Host {

namespace {

constexpr auto kAnswerTimeout = std::chrono::seconds (60);
constexpr DWORD kPollMilliseconds = 20;

bool exists (const std::string& path)
{
	return GetFileAttributesA (path.c_str ()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

bool OutsideCount::wait (const std::string& name) const
{
	if (folder.empty ())
		return true;
	const std::string answer = folder + "/" + name + ".counted";
	// Must precede the ready file: a leftover answer would end the wait before anything was
	// counted.
	DeleteFileA (answer.c_str ());
	const HANDLE ready = CreateFileA ((folder + "/" + name + ".ready").c_str (), GENERIC_WRITE, 0,
	                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (ready == INVALID_HANDLE_VALUE)
		return false;
	// Opened without sharing, so other programs can open the file only once it is closed.
	CloseHandle (ready);
	const auto end = std::chrono::steady_clock::now () + kAnswerTimeout;
	while (!exists (answer))
	{
		if (std::chrono::steady_clock::now () > end)
			return false;
		Sleep (kPollMilliseconds);
	}
	return true;
}

} // namespace Host
} // namespace BrakCompressorProVST
