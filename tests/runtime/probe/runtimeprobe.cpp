// A module linked like the plug-in's modules (its own C++ runtime, the C library functions
// of source/runtime): what the runtime does for the plug-in's code must work in it too.
#include <random>
#include <stdexcept>
#include <string>

namespace {

[[gnu::noinline]] void throwFrom(int depth, unsigned value) {
  if (depth == 0)
    throw std::runtime_error("probe " + std::to_string(value));
  throwFrom(depth - 1, value);
}

} // namespace

// 0 when an exception thrown three frames down is caught here with its message, and a
// random device (the one runtime part that asks the C library for entropy) gives values.
extern "C" __attribute__((visibility("default"))) int brakRuntimeProbe() {
  std::random_device device;
  const unsigned value = device() | 1u;
  try {
    throwFrom(3, value);
  } catch (const std::runtime_error& error) {
    return std::string(error.what()) == "probe " + std::to_string(value) ? 0 : 2;
  }
  return 1;
}
