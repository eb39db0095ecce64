#!/usr/bin/env bash
# Shows that memory stays flat whatever the file's size: encrypts a stream of
# 1 MiB and one of 1 GiB, each piped straight into the decryption, and
# compares the peak resident memory of each program (GNU time) between the
# two sizes. The plain bytes come from /dev/urandom through a pipe and are
# checked against what the decryption gives back, so nothing large is ever
# written to disk. Fails when a 1 GiB run needs more than TOLERANCE_KIO
# beyond the 1 MiB run.
#
#   bench/memoire.sh [build/noxkrv]     TAILLES="1M 1G" TOLERANCE_KIO=4096
set -euo pipefail
noxkrv=$(realpath "${1:-build/noxkrv}")
tailles=${TAILLES:-1M 1G}
tolerance=${TOLERANCE_KIO:-4096}

dossier=$(mktemp -d /tmp/noxkrv-memoire-XXXXXX)
trap 'rm -rf "$dossier"' EXIT
cd "$dossier"

# One grid set for every run: both sides of a pipe must load the same one
# before the first byte flows.
: > vide
"$noxkrv" chiffrer vide -o vide.KRV 2>/dev/null
grille=$dossier/DEBUT.KGL

pic() { sed -n 's/^\tMaximum resident set size (kbytes): //p' "$1"; }

declare -A pics
printf '%-6s %22s %22s %10s\n' taille "chiffrer pic (Kio)" "déchiffrer pic (Kio)" "durée (ms)"
for taille in $tailles; do
  debut=$(date +%s%N)
  head -c "$taille" /dev/urandom \
    | tee >(sha256sum > clair.sha) \
    | /usr/bin/time -v -o chiffre.time "$noxkrv" chiffrer - -o - -g "$grille" 2>>journal \
    | /usr/bin/time -v -o dechiffre.time "$noxkrv" dechiffrer - -o - -g "$grille" 2>>journal \
    | sha256sum > rendu.sha
  duree=$(( ($(date +%s%N) - debut) / 1000000 ))
  sleep 0.2 # the process substitution may still be writing its sum
  if ! cmp -s clair.sha rendu.sha; then
    echo "$taille : le déchiffrement ne rend pas les octets chiffrés" >&2
    cat journal >&2
    exit 1
  fi
  pics[$taille,c]=$(pic chiffre.time)
  pics[$taille,d]=$(pic dechiffre.time)
  printf '%-6s %22s %22s %10d\n' "$taille" "${pics[$taille,c]}" "${pics[$taille,d]}" "$duree"
done

set -- $tailles
petit=$1; shift
for taille in "$@"; do
  for cote in c d; do
    ecart=$(( ${pics[$taille,$cote]} - ${pics[$petit,$cote]} ))
    if [ "$ecart" -gt "$tolerance" ]; then
      echo "mémoire : $taille demande $ecart Kio de plus que $petit ($cote)" >&2
      exit 1
    fi
  done
done
echo "mémoire plate : moins de $tolerance Kio d'écart entre $petit et ${*:-$petit}"
