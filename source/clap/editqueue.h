#pragma once

// The editor's edits on their way to the audio side: the main thread (the editor) pushes,
// whoever runs the next process or flush takes them, and neither ever waits or allocates.
// One producer and one consumer at a time (CLAP never runs flush and process together).

#include <array>
#include <atomic>
#include <cstdint>

namespace BrakCompressorProVST {
namespace Clap {

struct Edit
{
	enum class Kind : uint8_t
	{
		begin,
		value,
		end,
	};
	Kind kind = Kind::value;
	uint32_t id = 0;
	double plain = 0.0;
};

class EditQueue
{
public:
	// False when full (the edit is dropped: a drag sends another value a moment later).
	bool push (const Edit& edit) noexcept
	{
		const uint32_t tail = writeAt.load (std::memory_order_relaxed);
		const uint32_t next = (tail + 1) % kCapacity;
		if (next == readAt.load (std::memory_order_acquire))
			return false;
		slots[tail] = edit;
		writeAt.store (next, std::memory_order_release);
		return true;
	}

	bool pop (Edit& edit) noexcept
	{
		const uint32_t head = readAt.load (std::memory_order_relaxed);
		if (head == writeAt.load (std::memory_order_acquire))
			return false;
		edit = slots[head];
		readAt.store ((head + 1) % kCapacity, std::memory_order_release);
		return true;
	}

private:
	static constexpr uint32_t kCapacity = 1024;
	std::array<Edit, kCapacity> slots {};
	std::atomic<uint32_t> writeAt {0};
	std::atomic<uint32_t> readAt {0};
};

} // namespace Clap
} // namespace BrakCompressorProVST
