#!/usr/bin/env bash
# make test-arm64: the core, noxkrv and the tests without windows, built for
# 64-bit Arm with Debian's cross compiler and run under qemu-user; then a
# file encrypted by this machine's noxkrv is decrypted by the Arm one and
# the other way round, each giving back the same bytes and the same final
# set.
#   BUILD=build ARM64_BUILD=build-arm64 JOBS=2 bash scripts/test-arm64.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
ARM64_BUILD=${ARM64_BUILD:-build-arm64}
JOBS=${JOBS:-$(nproc)}
debut=$(date +%s)

# The cross compiler, the arm64 libraries through multiarch, and
# qemu-user 8 or later: only what is missing.
bash scripts/install-deps.sh arm64 qemu

# This machine's noxkrv, for the round trips.
cmake --build "$BUILD" --target noxkrv -j "$JOBS"

cmake -S . -B "$ARM64_BUILD" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DNOXKRV_WIDGETS=OFF -DNOXKRV_BENCH=OFF ${CMAKE_FLAGS:-}
cmake --build "$ARM64_BUILD" -j "$JOBS"
file "$ARM64_BUILD/noxkrv" | grep -q 'ARM aarch64' || { echo "$ARM64_BUILD/noxkrv n'est pas un programme arm64" >&2; exit 1; }
# The tests, each under the emulator; any failure fails the target.
bash scripts/ctest-emule.sh "$ARM64_BUILD" ctest-arm64.log "Échecs sur arm64" "$JOBS"

# The round trips, in a scratch folder: a megabyte of random bytes and a
# text, each way, normal and secure mode.
x86=$(cd "$BUILD" && pwd)/noxkrv
arm="$(cd "$ARM64_BUILD" && pwd)/emulation/noxkrv"
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
head -c 1048576 /dev/urandom > "$travail/aleatoire.bin"
for i in $(seq 2000); do echo "Ligne $i : le chiffre de la grille change après chaque octet."; done > "$travail/texte.txt"

aller_retour() { # NOM CHIFFRE-PAR DECHIFFRE-PAR CLAIR [OPTIONS]
  local nom=$1 par=$2 pour=$3 clair=$4
  shift 4
  local d="$travail/$nom"
  mkdir "$d"
  "$par" chiffrer "$clair" -o "$d/chiffre.KRV" -k "$d/cles" "$@" 2>/dev/null
  "$pour" dechiffrer "$d/chiffre.KRV" -g "$d/cles/DEBUT.KGL" -o "$d/rendu" -k "$d/cles" "$@" 2>/dev/null
  cmp "$clair" "$d/rendu"
  for ext in KGL KEC KPR; do
    cmp "$d/cles/FIN-CHIFFRE.$ext" "$d/cles/FIN-DECHIFFRE.$ext"
  done
  echo "aller-retour $nom : mêmes octets, même jeu final"
}
aller_retour x86-vers-arm64 "$x86" "$arm" "$travail/aleatoire.bin"
aller_retour arm64-vers-x86 "$arm" "$x86" "$travail/aleatoire.bin"
aller_retour x86-vers-arm64-texte-securise "$x86" "$arm" "$travail/texte.txt" -s
aller_retour arm64-vers-x86-texte-securise "$arm" "$x86" "$travail/texte.txt" -s

# The AVX-512 kernel is not in the Arm build: asking for it says so.
if NOXKRV_NOYAU=avx512 "$arm" chiffrer "$travail/texte.txt" -o "$travail/refus.KRV" -k "$travail/refus" 2>"$travail/refus.txt"; then
  echo "le noyau avx512 a été accepté sur arm64" >&2; exit 1
fi
grep -q "Le noyau avx512 est demandé" "$travail/refus.txt"
echo "NOXKRV_NOYAU=avx512 sur arm64 : $(cat "$travail/refus.txt")"
echo "test-arm64 : réussi en $(( $(date +%s) - debut )) s"
