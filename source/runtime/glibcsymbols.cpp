#include "runtime/glibcfloor.h"

#include <cstdlib>

// The definitions the runtime's objects link to. Inside the module they win over the C
// library's (a definition in the link beats a shared library's), and the module's version
// script keeps them local, so a host never sees them.
extern "C" int _dl_find_object(void* address, dl_find_object* result) noexcept {
  return BrakCompressorProVST::findLoadedObject(address, result);
}

extern "C" std::uint32_t arc4random() noexcept {
  return BrakCompressorProVST::kernelRandom();
}
