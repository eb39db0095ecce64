# Cross-building for 64-bit Arm with Debian's cross compiler
# (g++-aarch64-linux-gnu), its libraries through multiarch
# (libgtest-dev:arm64 and the like, in /usr/lib/aarch64-linux-gnu), and the
# programs run under qemu-user: ctest, and the tests' discovery at build
# time, start every test program through CMAKE_CROSSCOMPILING_EMULATOR.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The C library, its loader and the C++ runtime of the cross compiler lie
# under this root; qemu looks there first for every file the program opens
# by an absolute name (the loader, the shared libraries), then in /.
set(NOXKRV_RACINE_ARM64 /usr/aarch64-linux-gnu)
find_program(NOXKRV_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NOXKRV_QEMU_AARCH64} -L ${NOXKRV_RACINE_ARM64})

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH ${NOXKRV_RACINE_ARM64} /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
