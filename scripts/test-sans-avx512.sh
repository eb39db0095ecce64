#!/usr/bin/env bash
# make test-sans-avx512: the core, noxkrv and the tests without windows,
# each program run on qemu's emulated x86-64 processor, which has AVX2 and
# no AVX-512. That is the machine most users have: the tests of the native
# vector kernel say why they are skipped, and the same kernel's code runs
# on emulated instructions against the portable one, as in make test on
# such a machine.
#   BUILD=build-sans-avx512 JOBS=2 bash scripts/test-sans-avx512.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-sans-avx512}
JOBS=${JOBS:-$(nproc)}
debut=$(date +%s)

bash scripts/install-deps.sh qemu

cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/x86_64-sans-avx512.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNOXKRV_WIDGETS=OFF -DNOXKRV_BENCH=OFF ${CMAKE_FLAGS:-}
cmake --build "$BUILD" -j "$JOBS"

# The emulated processor has no AVX-512: check it, or the run proves nothing.
if NOXKRV_NOYAU=avx512 "$BUILD/emulation/noxkrv" chiffrer /dev/null -o "$BUILD/refus.KRV" -k "$BUILD/refus" 2> "$BUILD/refus.txt"; then
  echo "le processeur émulé a AVX-512 VBMI : ce test ne prouverait rien" >&2
  exit 1
fi
grep -q "Le noyau avx512 est demandé" "$BUILD/refus.txt"

bash scripts/ctest-emule.sh "$BUILD" ctest-sans-avx512.log "Échecs sans AVX-512" "$JOBS"
echo "Sautés, chacun avec sa raison : $(grep -c '\*\*\*Skipped' "$BUILD/ctest-sans-avx512.log") tests ;" \
  "noyau vectoriel sur instructions émulées : $(grep -cE 'avx512emule.* Passed' "$BUILD/ctest-sans-avx512.log") tests réussis"
echo "test-sans-avx512 : réussi en $(( $(date +%s) - debut )) s"
