#!/usr/bin/env bash
# Instructions and mispredicted branches per plain byte of the Release
# build/noxkrv on its portable kernel, over 4 MiB of random bytes: callgrind
# counts the instructions, cachegrind's branch simulator the mispredicted
# conditional and indirect branches, of the whole process (start-up, grid
# sets, files), divided by the plain bytes. Counts, unlike timings, stay the
# same on a busy machine. Valgrind does not run AVX-512 code, hence the
# portable kernel (NOXKRV_NOYAU=portable).
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
bash scripts/install-deps.sh valgrind
make --no-print-directory build >/dev/null

dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
octets=$((4 * 1024 * 1024))
head -c "$octets" /dev/urandom > "$dossier/clair"
export NOXKRV_NOYAU=portable

# mesurer LIBELLE ARGUMENTS...: runs noxkrv under both tools in the folder.
mesurer() {
  local libelle=$1 instructions manques
  shift
  instructions=$(cd "$dossier" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
            "$racine/build/noxkrv" "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  manques=$(cd "$dossier" && valgrind --tool=cachegrind --cache-sim=no --branch-sim=yes \
            --cachegrind-out-file=/dev/null "$racine/build/noxkrv" "$@" 2>&1 >/dev/null \
            | sed -n 's/.*Mispredicts: *\([0-9,]*\).*/\1/p' | tr -d ,)
  awk -v l="$libelle" -v t="$instructions" -v m="$manques" -v n="$octets" \
    'BEGIN { printf "| %-32s | %14.0f | %8.0f | %12.0f | %9.2f |\n", l, t, t / n, m, m / n }'
}

echo "| run (4 MiB of random bytes)      |   instructions | per byte |  mispredicts |  per byte |"
echo "|----------------------------------|----------------|----------|--------------|-----------|"
mesurer "chiffrer"                  chiffrer clair -o chiffre
mesurer "chiffrer --securise"       chiffrer clair -o chiffre-s -g DEBUT.KGL -s
mesurer "dechiffrer"                dechiffrer chiffre -g DEBUT.KGL -o retour
mesurer "dechiffrer --securise"     dechiffrer chiffre -g DEBUT.KGL -o retour-s -s
cmp -s "$dossier/clair" "$dossier/retour" && cmp -s "$dossier/clair" "$dossier/retour-s" \
  || { echo "le déchiffrement n'a pas redonné le fichier" >&2; exit 1; }
