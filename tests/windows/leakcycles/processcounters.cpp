#include "processcounters.h"

#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <cstring>

namespace BrakCompressorProVST {
namespace Host {

namespace {

// Objects may come back to within this many of the warm count: one leaked per cycle
// adds as many as there are cycles. Memory moves with the C runtime's heap and Wine's
// page reuse; the bound is the Linux check's, which a leak of more than a few kilobytes
// per cycle (a frame, a bitmap, a parameter object) still exceeds over a thousand cycles.
constexpr long kObjectSlack = 8;
constexpr long kMemoryBoundKiB = 8 * 1024;

// GDI and kernel handles are 16-bit indices into a table with room for this many.
constexpr uintptr_t kHandleTableSize = 1u << 16;
// Kernel handles are given out lowest free slot first, so the live ones lie together:
// this many unused slots in a row end the walk.
constexpr uintptr_t kHandleGapEndingWalk = 4096;

long guiResources (DWORD kind)
{
	return static_cast<long> (GetGuiResources (GetCurrentProcess (), kind));
}

long gdiObjects () { return guiResources (GR_GDIOBJECTS); }

long userObjects () { return guiResources (GR_USEROBJECTS); }

long handleCount ()
{
	DWORD count = 0;
	return GetProcessHandleCount (GetCurrentProcess (), &count) ? static_cast<long> (count) : -1;
}

bool memoryCounters (PROCESS_MEMORY_COUNTERS_EX& counters)
{
	std::memset (&counters, 0, sizeof (counters));
	counters.cb = sizeof (counters);
	return GetProcessMemoryInfo (GetCurrentProcess (),
	                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*> (&counters),
	                             sizeof (counters)) != 0;
}

long privateKiB ()
{
	PROCESS_MEMORY_COUNTERS_EX counters;
	return memoryCounters (counters) ? static_cast<long> (counters.PrivateUsage / 1024) : -1;
}

// The memory the process has committed for itself (Windows documents it as equal to
// PrivateUsage). Wine leaves PrivateUsage at 0 but fills this in: the process's own
// anonymous resident memory, without the mapped files of its DLLs.
long pagefileKiB ()
{
	PROCESS_MEMORY_COUNTERS_EX counters;
	return memoryCounters (counters) ? static_cast<long> (counters.PagefileUsage / 1024) : -1;
}

long workingSetKiB ()
{
	PROCESS_MEMORY_COUNTERS_EX counters;
	return memoryCounters (counters) ? static_cast<long> (counters.WorkingSetSize / 1024) : -1;
}

// Every slot of the GDI handle table that holds an object. Wine accepts a handle whose
// upper half (the slot's reuse count) is zero as naming whatever the slot holds.
long gdiTableObjects ()
{
	long count = 0;
	for (uintptr_t slot = 1; slot < kHandleTableSize; ++slot)
		if (GetObjectType (reinterpret_cast<HGDIOBJ> (slot)) != 0)
			++count;
	return count;
}

// The windows of this process: top-level ones, hidden ones included, their children,
// and message-only windows.
BOOL CALLBACK countOwnWindow (HWND window, LPARAM counter)
{
	DWORD process = 0;
	GetWindowThreadProcessId (window, &process);
	if (process == GetCurrentProcessId ())
		++*reinterpret_cast<long*> (counter);
	return TRUE;
}

BOOL CALLBACK countOwnWindowAndChildren (HWND window, LPARAM counter)
{
	DWORD process = 0;
	GetWindowThreadProcessId (window, &process);
	if (process != GetCurrentProcessId ())
		return TRUE;
	++*reinterpret_cast<long*> (counter);
	EnumChildWindows (window, countOwnWindow, counter);
	return TRUE;
}

long ownWindows ()
{
	long count = 0;
	EnumWindows (countOwnWindowAndChildren, reinterpret_cast<LPARAM> (&count));
	for (HWND window = FindWindowExW (HWND_MESSAGE, nullptr, nullptr, nullptr); window;
	     window = FindWindowExW (HWND_MESSAGE, window, nullptr, nullptr))
		countOwnWindowAndChildren (window, reinterpret_cast<LPARAM> (&count));
	return count;
}

// Every kernel handle slot (handles are multiples of four) that names an open object.
long handleTableObjects ()
{
	long count = 0;
	uintptr_t unusedInARow = 0;
	for (uintptr_t slot = 1; slot < kHandleTableSize && unusedInARow < kHandleGapEndingWalk; ++slot)
	{
		DWORD flags = 0;
		if (GetHandleInformation (reinterpret_cast<HANDLE> (slot * 4), &flags))
		{
			++count;
			unusedInARow = 0;
		}
		else
			++unusedInARow;
	}
	return count;
}

// The probes: objects of one kind, made and held while the counters are read.
constexpr int kProbeBrushes = 64;
constexpr int kProbeWindows = 8;
constexpr int kProbeEvents = 64;
constexpr size_t kProbeBytes = 32u << 20;

enum class Probe
{
	gdi,
	user,
	handles,
	memory
};

struct Made
{
	std::vector<HGDIOBJ> brushes;
	std::vector<HWND> windows;
	std::vector<HANDLE> events;
	void* memory {nullptr};

	explicit Made (Probe probe)
	{
		switch (probe)
		{
			case Probe::gdi:
				for (int i = 0; i < kProbeBrushes; ++i)
					brushes.push_back (CreateSolidBrush (RGB (i, 0, 0)));
				break;
			case Probe::user:
				// Hidden, so that Wine makes no X window for them.
				for (int i = 0; i < kProbeWindows; ++i)
					windows.push_back (CreateWindowExW (0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10,
					                                    nullptr, nullptr, nullptr, nullptr));
				break;
			case Probe::handles:
				for (int i = 0; i < kProbeEvents; ++i)
					events.push_back (CreateEventW (nullptr, TRUE, FALSE, nullptr));
				break;
			case Probe::memory:
				// Committed and written, so that it is private and resident.
				memory = VirtualAlloc (nullptr, kProbeBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
				if (memory)
					std::memset (memory, 1, kProbeBytes);
				break;
		}
	}
	~Made ()
	{
		for (HGDIOBJ brush : brushes)
			DeleteObject (brush);
		for (HWND window : windows)
			DestroyWindow (window);
		for (HANDLE event : events)
			CloseHandle (event);
		if (memory)
			VirtualFree (memory, 0, MEM_RELEASE);
	}
	Made (const Made&) = delete;
	Made& operator= (const Made&) = delete;
};

// What a probe made, and the least rise that shows a counter counts it: every object,
// or half the memory (a working set may already hold some of the pages it reuses).
struct ProbePlan
{
	const char* what;
	long expectedRise;
};

ProbePlan plan (Probe probe)
{
	switch (probe)
	{
		case Probe::gdi: return {"64 brushes", kProbeBrushes};
		case Probe::user: return {"8 hidden windows", kProbeWindows};
		case Probe::handles: return {"64 events", kProbeEvents};
		case Probe::memory: return {"32 MiB written", static_cast<long> (kProbeBytes / 1024 / 2)};
	}
	return {"", 1};
}

struct CounterRow
{
	const char* name;
	const char* unit;
	long bound;
	Probe probe;
	long (*read) ();
};

const CounterRow kCounters[] = {
    {"GDI objects (GetGuiResources)", "", kObjectSlack, Probe::gdi, gdiObjects},
    {"USER objects (GetGuiResources)", "", kObjectSlack, Probe::user, userObjects},
    {"handles (GetProcessHandleCount)", "", kObjectSlack, Probe::handles, handleCount},
    {"private bytes (GetProcessMemoryInfo)", "KiB", kMemoryBoundKiB, Probe::memory, privateKiB},
    {"pagefile usage (GetProcessMemoryInfo)", "KiB", kMemoryBoundKiB, Probe::memory, pagefileKiB},
    {"working set (GetProcessMemoryInfo)", "KiB", kMemoryBoundKiB, Probe::memory, workingSetKiB},
    {"GDI objects (GDI handle table walk)", "", kObjectSlack, Probe::gdi, gdiTableObjects},
    {"windows (EnumWindows, message-only)", "", kObjectSlack, Probe::user, ownWindows},
    {"handles (kernel handle table walk)", "", kObjectSlack, Probe::handles, handleTableObjects},
};

} // namespace

std::vector<ProcessCounter> probeProcessCounters ()
{
	std::vector<ProcessCounter> counters;
	for (const CounterRow& row : kCounters)
	{
		ProcessCounter counter;
		counter.name = row.name;
		counter.unit = row.unit;
		counter.bound = row.bound;
		counter.read = row.read;
		const ProbePlan probe = plan (row.probe);
		counter.probed = probe.what;
		const long before = row.read ();
		long during = before;
		{
			const Made made (row.probe);
			during = row.read ();
		}
		counter.probeRise = during - before;
		counter.provided = before >= 0 && during >= 0 && counter.probeRise >= probe.expectedRise;
		counters.push_back (counter);
	}
	return counters;
}

std::vector<long> readProcessCounters (const std::vector<ProcessCounter>& counters)
{
	std::vector<long> values;
	for (const ProcessCounter& counter : counters)
		values.push_back (counter.read ());
	return values;
}

} // namespace Host
} // namespace BrakCompressorProVST
