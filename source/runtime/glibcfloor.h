#pragma once
// The two C library functions that the statically linked C++ runtime (GCC 12's libstdc++
// and unwinder, built against glibc 2.36) would otherwise take from glibc 2.35 and 2.36:
// defined inside each module, so that a module loads on any glibc from 2.34 on.
#include <dlfcn.h>

#include <cstdint>

namespace BrakCompressorProVST {

// _dl_find_object done with dl_iterate_phdr (glibc 2.2.4): the loaded object whose segments
// hold `address`, its mapping and its exception-handling frame table. 0 when found, -1
// (and nothing written) when no loaded object holds the address.
int findLoadedObject(const void* address, dl_find_object* result) noexcept;

// arc4random from the kernel's random source (getrandom, glibc 2.25).
std::uint32_t kernelRandom() noexcept;

} // namespace BrakCompressorProVST
