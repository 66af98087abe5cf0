// The module's stand-ins for the C library functions that the static C++ runtime wants from
// glibc 2.35 and 2.36, against the C library's own (this machine's glibc has both), and a
// module linked the plug-in's way throwing and catching.
#include "runtime/glibcfloor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

using BrakCompressorProVST::findLoadedObject;

int functionInThisProgram() { return 1; }
int variableInThisProgram = 3;

TEST(GlibcFloor, FindsTheObjectTheCLibraryFinds) {
  void* libcFunction = dlsym(RTLD_DEFAULT, "getpid");
  void* libstdcxxFunction = dlsym(RTLD_DEFAULT, "_ZSt9terminatev");
  ASSERT_NE(libcFunction, nullptr);
  ASSERT_NE(libstdcxxFunction, nullptr);
  // The mapping glibc reports for the program itself depends on who mapped it (under qemu's
  // user-mode emulator the emulator does, and glibc's figures for it are not a span at all);
  // for the libraries the loader mapped, ours must be the same.
  const struct {
    const char* what;
    const void* address;
    bool mappedByTheLoader;
  } cases[] = {
      {"a function of the program", reinterpret_cast<const void*>(&functionInThisProgram), false},
      {"a variable of the program", &variableInThisProgram, false},
      {"a function of the C library", libcFunction, true},
      {"a function of the C++ library", libstdcxxFunction, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dl_find_object expected{};
    dl_find_object actual{};
    ASSERT_EQ(_dl_find_object(const_cast<void*>(c.address), &expected), 0);
    ASSERT_EQ(findLoadedObject(c.address, &actual), 0);
    EXPECT_EQ(actual.dlfo_eh_frame, expected.dlfo_eh_frame);
    EXPECT_NE(actual.dlfo_eh_frame, nullptr);
    if (c.mappedByTheLoader) {
      EXPECT_EQ(actual.dlfo_map_start, expected.dlfo_map_start);
      EXPECT_EQ(actual.dlfo_map_end, expected.dlfo_map_end);
    }
    EXPECT_LE(actual.dlfo_map_start, c.address);
    EXPECT_GT(actual.dlfo_map_end, c.address);
  }
}

TEST(GlibcFloor, AnAddressOutsideEveryObjectIsNotFound) {
  auto heap = std::make_unique<char[]>(1 << 20); // large: a mapping of its own
  int onTheStack = 0;
  for (const void* address : {static_cast<const void*>(heap.get() + 4096),
                              static_cast<const void*>(&onTheStack)}) {
    dl_find_object expected{};
    dl_find_object actual{};
    actual.dlfo_eh_frame = &onTheStack; // left alone when nothing is found
    EXPECT_EQ(_dl_find_object(const_cast<void*>(address), &expected), -1);
    EXPECT_EQ(findLoadedObject(address, &actual), -1);
    EXPECT_EQ(actual.dlfo_eh_frame, &onTheStack);
  }
}

TEST(GlibcFloor, KernelRandomVaries) {
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 16; ++i)
    seen.insert(BrakCompressorProVST::kernelRandom());
  EXPECT_GT(seen.size(), 8u);
}

TEST(GlibcFloor, AModuleWithItsOwnRuntimeThrowsAndCatches) {
  void* module = dlopen(BRAK_RUNTIME_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto probe = reinterpret_cast<int (*)()>(dlsym(module, "brakRuntimeProbe"));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe(), 0);
  EXPECT_EQ(dlclose(module), 0);
}

} // namespace
