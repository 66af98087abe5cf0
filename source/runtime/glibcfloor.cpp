#include "runtime/glibcfloor.h"

#include <link.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace BrakCompressorProVST {
namespace {

struct ObjectSearch {
  std::uintptr_t address;
  dl_find_object* result;
  bool found;
};

int visitObject(dl_phdr_info* info, size_t, void* data) noexcept {
  auto& search = *static_cast<ObjectSearch*>(data);
  std::uintptr_t mapStart = UINTPTR_MAX;
  std::uintptr_t mapEnd = 0;
  bool holdsAddress = false;
  void* ehFrame = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD) {
      const std::uintptr_t end = start + segment.p_memsz;
      holdsAddress = holdsAddress || (search.address >= start && search.address < end);
      mapStart = start < mapStart ? start : mapStart;
      mapEnd = end > mapEnd ? end : mapEnd;
    } else if (segment.p_type == PT_GNU_EH_FRAME) {
      ehFrame = reinterpret_cast<void*>(start);
    }
  }
  if (!holdsAddress)
    return 0;
  // The unwinder reads only the frame table; the mapping is given as the loader gives it:
  // from the page of the first segment to the end of the last one's memory.
  const std::uintptr_t pageMask = ~static_cast<std::uintptr_t>(getpagesize() - 1);
  search.result->dlfo_flags = 0;
  search.result->dlfo_map_start = reinterpret_cast<void*>(mapStart & pageMask);
  search.result->dlfo_map_end = reinterpret_cast<void*>(mapEnd);
  search.result->dlfo_link_map = nullptr;
  search.result->dlfo_eh_frame = ehFrame;
  search.found = true;
  return 1;
}

} // namespace

int findLoadedObject(const void* address, dl_find_object* result) noexcept {
  ObjectSearch search{reinterpret_cast<std::uintptr_t>(address), result, false};
  dl_iterate_phdr(visitObject, &search);
  return search.found ? 0 : -1;
}

std::uint32_t kernelRandom() noexcept {
  std::uint32_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  size_t filled = 0;
  while (filled < sizeof value) {
    const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got > 0)
      filled += static_cast<size_t>(got);
    else if (got < 0 && errno != EINTR)
      std::abort(); // no random source at all: as glibc's own arc4random does
  }
  return value;
}

} // namespace BrakCompressorProVST
