#pragma once

// What ends the application besides its window: SIGINT and SIGTERM, taken as readable
// events (signalfd) rather than handlers, so that the ending runs on the main thread like
// any other, and a wake-up pipe the JACK client writes to from its own threads.

namespace BrakCompressorProVST {
namespace Standalone {

class EndSignals
{
public:
	// Blocks SIGINT and SIGTERM for the calling thread and every thread it starts later
	// (JACK's among them): call it before the client opens.
	EndSignals ();
	~EndSignals ();
	EndSignals (const EndSignals&) = delete;
	EndSignals& operator= (const EndSignals&) = delete;

	bool ready () const { return signalFd >= 0 && wakeRead >= 0; }
	int signalDescriptor () const { return signalFd; }
	int wakeDescriptor () const { return wakeRead; }
	// The end the JACK client writes to.
	int wakeWriter () const { return wakeWrite; }

	// Reads what is pending without waiting: true when a signal asked to end.
	bool takeSignal ();
	void drainWakeUps ();

	// Waits until a signal or a wake-up arrives (or `timeoutMs` passes, -1 for none).
	void wait (int timeoutMs);

private:
	int signalFd = -1;
	int wakeRead = -1;
	int wakeWrite = -1;
};

} // namespace Standalone
} // namespace BrakCompressorProVST
