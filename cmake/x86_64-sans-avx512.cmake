# This machine's processor family, x86-64, but every program run on
# qemu's emulated processor, which has AVX2 and no AVX-512: the build of
# make test-sans-avx512, where the tests meet a processor without the
# vector kernel's instructions, as most users' processors are, whatever the
# machine that runs them. ctest, and the tests' discovery at build time,
# start every test program through CMAKE_CROSSCOMPILING_EMULATOR, and the
# tests start noxkrv the same way.
#   cmake -S . -B build-sans-avx512 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-sans-avx512.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(NOXKRV_QEMU_X86_64 NAMES qemu-x86_64 qemu-x86_64-static REQUIRED)
# "-cpu max": every feature qemu's own translator has (AVX2 and below); "-L /":
# no path prefix, the programs see the real file system.
set(CMAKE_CROSSCOMPILING_EMULATOR ${NOXKRV_QEMU_X86_64} -cpu max -L /)
