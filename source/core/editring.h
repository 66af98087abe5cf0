#pragma once

// Edits from an editor on their way to the audio side: a fixed ring that one thread fills
// and one thread empties, neither ever waiting, locking or allocating. A full ring drops the
// edit (a knob's next movement sends a newer value anyway). The formats that run their own
// editor beside the audio (CLAP, the standalone application) carry their edits in it; what
// an edit holds is theirs.

#include <array>
#include <atomic>
#include <cstddef>

namespace BrakCompressorProVST {

template <typename Edit, size_t Capacity>
class EditRing
{
public:
	// The filling thread. False when the ring is full.
	bool push (const Edit& edit) noexcept
	{
		const size_t tail = writeAt.load (std::memory_order_relaxed);
		const size_t next = (tail + 1) % Capacity;
		if (next == readAt.load (std::memory_order_acquire))
			return false;
		slots[tail] = edit;
		writeAt.store (next, std::memory_order_release);
		return true;
	}

	// The emptying thread: the oldest edit, or false when none waits.
	bool pop (Edit& edit) noexcept
	{
		const size_t head = readAt.load (std::memory_order_relaxed);
		if (head == writeAt.load (std::memory_order_acquire))
			return false;
		edit = slots[head];
		readAt.store ((head + 1) % Capacity, std::memory_order_release);
		return true;
	}

	// The emptying thread: every edit waiting, oldest first.
	template <typename Apply>
	void drain (Apply&& apply) noexcept
	{
		Edit edit;
		while (pop (edit))
			apply (edit);
	}

private:
	std::array<Edit, Capacity> slots {};
	std::atomic<size_t> writeAt {0};
	std::atomic<size_t> readAt {0};
};

} // namespace BrakCompressorProVST
