#pragma once

// The window's edits on their way to the audio thread: a fixed ring of (setting, plain
// value) written by the main thread alone and read by the process callback alone, with
// nothing allocated or locked on either side. The core's intake then runs on the audio
// thread, as it does in the plug-in formats. A full ring drops the edit (a knob's next
// movement sends a newer value anyway).

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Standalone {

class EditQueue
{
public:
	struct Edit
	{
		uint32_t id;
		double plain;
	};

	// Main thread. False when the ring is full.
	bool push (uint32_t id, double plain) noexcept
	{
		const size_t head = writeIndex.load (std::memory_order_relaxed);
		const size_t next = (head + 1) % kCapacity;
		if (next == readIndex.load (std::memory_order_acquire))
			return false;
		ring[head] = {id, plain};
		writeIndex.store (next, std::memory_order_release);
		return true;
	}

	// Audio thread (or the main thread once the audio has stopped): every edit waiting,
	// oldest first.
	template <typename Apply>
	void drain (Apply&& apply) noexcept
	{
		size_t tail = readIndex.load (std::memory_order_relaxed);
		const size_t head = writeIndex.load (std::memory_order_acquire);
		while (tail != head)
		{
			apply (ring[tail]);
			tail = (tail + 1) % kCapacity;
		}
		readIndex.store (tail, std::memory_order_release);
	}

private:
	// A few hundred mouse movements between two periods.
	static constexpr size_t kCapacity = 512;
	std::array<Edit, kCapacity> ring {};
	std::atomic<size_t> writeIndex {0};
	std::atomic<size_t> readIndex {0};
};

} // namespace Standalone
} // namespace BrakCompressorProVST
