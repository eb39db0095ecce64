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
  # What makes a case cheap enough for tens of millions of them; the
  # sanitized test build keeps every check left out here.
  # - Edge counters without libFuzzer's comparison hooks (trace-cmp): every
  #   value the engines compare has gone through the random grid, so the
  #   hooks cannot lead the fuzzer to an input byte, and on the bounds check
  #   of every cell access they cost more than the whole work of a case.
  # - No dynamic-type check (vptr): it hashes the object's type on every
  #   access to a member of a class with a virtual destructor, every cell of
  #   the grid included, for a fault (an object used as another type) that
  #   AddressSanitizer catches as a use after free.
  # - Functions no input steers, the random generator, without hooks or
  #   checks (fuzz/hors-couverture.txt).
  set(NOXKRV_HORS_COUVERTURE ${PROJECT_SOURCE_DIR}/fuzz/hors-couverture.txt)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp -fno-sanitize=vptr
                      -fsanitize-coverage-ignorelist=${NOXKRV_HORS_COUVERTURE}
                      -fsanitize-ignorelist=${NOXKRV_HORS_COUVERTURE})
endif()
