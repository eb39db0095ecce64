# The coverage build (make couverture): gcc's line and branch counters in
# everything the build compiles, without optimisation so that each line of
# the report is a line of the source.
# - Atomic counter updates: the encoder's drawing thread and a run's worker
#   thread go through the same functions as the main thread, and increments
#   that race are lost, or leave a counter below zero, which gcovr rejects
#   ("branch 1 taken -19").
# - NOXKRV_COUVERTURE in the test support: a forked child that ends by
#   _exit, as a kill would end it, first writes its counters, or the commit
#   and permission paths only such children take would read as never run.
option(NOXKRV_COUVERTURE "Build with gcc's coverage counters (make couverture)" OFF)
if(NOXKRV_COUVERTURE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "The coverage build needs gcc's --coverage and gcov.")
  endif()
  add_compile_options(--coverage -fprofile-update=atomic -O0)
  add_link_options(--coverage)
endif()
