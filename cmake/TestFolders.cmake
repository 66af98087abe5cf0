# brak_add_test_folder(<folder> <libraries>...): one GoogleTest program of every .cpp file
# in tests/<folder>, linked with <libraries>, its tests found and registered with ctest.
# In a cross build, finding and running the tests goes through the build's emulator.
find_package(GTest REQUIRED)
include(GoogleTest)

# One test program per folder; a test file is picked up by being there.
#   dsp/       the SDK-free DSP and parameter table
#   core/      the format-neutral real-time core
#   plugin/    the plug-in's SDK classes linked into the test process
#   bundle/    the built bundle, loaded through our host code as a host would
#   controls/  the custom views, rendered offscreen
function(brak_add_test_folder folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  set(_target brak_${folder}_tests)
  add_executable(${_target} ${_sources})
  target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${_target} PRIVATE GTest::gtest GTest::gtest_main brak_warnings ${ARGN})
  target_compile_definitions(${_target} PRIVATE
    BRAK_BUNDLE_DIR="${BRAK_BUNDLE_DIR}"
    BRAK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRAK_BINARY_DIR="${PROJECT_BINARY_DIR}"
    # What every version the plug-in shows must say: the project version, given here
    # straight from CMake rather than through the plug-in's own header.
    BRAK_PROJECT_VERSION="${PROJECT_VERSION}")
  set(_environment)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    # Tests that would start the test program again in a child (GoogleTest's death tests)
    # fork instead: the kernel cannot start a program that only runs under an emulator.
    set(_environment ENVIRONMENT BRAK_FORK_DEATH_TESTS=1)
  endif()
  gtest_discover_tests(${_target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ${_environment})
endfunction()

