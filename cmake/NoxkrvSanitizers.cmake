# Checked builds. NOXKRV_SANITIZE instruments everything the build compiles
# with AddressSanitizer and UndefinedBehaviorSanitizer, so that the test suite
# also proves that no read or write leaves its table and no arithmetic goes
# undefined. NOXKRV_FUZZ adds libFuzzer's coverage hooks on top (clang only)
# and builds the fuzz targets of fuzz/.
option(NOXKRV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(NOXKRV_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(NOXKRV_SANITIZE OR NOXKRV_FUZZ)
  # Any finding stops the program: a report that scrolls by is a report lost.
  set(NOXKRV_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${NOXKRV_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(${NOXKRV_SANITIZERS})
endif()

if(NOXKRV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (cmake -DCMAKE_CXX_COMPILER=clang++-14).")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
