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

# The cross compiler's own C library and C++ runtime lie under this root:
# the build links against them.
set(NOXKRV_RACINE_ARM64 /usr/aarch64-linux-gnu)
# The programs run on the arm64 loader and libraries installed through
# multiarch (libc6:arm64, libstdc++6:arm64), where an arm64 machine has
# them. "-L /" turns off qemu's path prefix: with "-L <root>" every absolute
# name the program opens is looked up under <root> first, so a program that
# walks a path from "/" by descriptors (as the key folder's check does)
# would land in the cross root instead of the real file system.
find_program(NOXKRV_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NOXKRV_QEMU_AARCH64} -L /)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH ${NOXKRV_RACINE_ARM64} /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
