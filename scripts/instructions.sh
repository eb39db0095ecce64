#!/usr/bin/env bash
# Instructions per plain byte of the Release build/noxkrv, as callgrind counts
# them over 4 MiB of random bytes: every instruction of the process (start-up,
# grid sets, files) divided by the plain bytes. Counts, unlike timings, stay
# the same on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
bash scripts/install-deps.sh valgrind
make --no-print-directory build >/dev/null

dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
octets=$((4 * 1024 * 1024))
head -c "$octets" /dev/urandom > "$dossier/clair"

# mesurer LIBELLE ARGUMENTS...: runs noxkrv under callgrind in the folder.
mesurer() {
  local libelle=$1 total
  shift
  total=$(cd "$dossier" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
            "$racine/build/noxkrv" "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  awk -v l="$libelle" -v t="$total" -v n="$octets" \
    'BEGIN { printf "| %-32s | %14.0f | %7.0f |\n", l, t, t / n }'
}

echo "| run (4 MiB of random bytes)      |   instructions | per byte |"
echo "|----------------------------------|----------------|---------|"
mesurer "chiffrer"                  chiffrer clair -o chiffre
mesurer "chiffrer --securise"       chiffrer clair -o chiffre-s -g DEBUT.KGL -s
mesurer "dechiffrer"                dechiffrer chiffre -g DEBUT.KGL -o retour
mesurer "dechiffrer --securise"     dechiffrer chiffre -g DEBUT.KGL -o retour-s -s
cmp -s "$dossier/clair" "$dossier/retour" && cmp -s "$dossier/clair" "$dossier/retour-s" \
  || { echo "le déchiffrement n'a pas redonné le fichier" >&2; exit 1; }
