#!/usr/bin/env bash
# noxkrv against gpg, the tool a user would otherwise pick (symmetric
# AES-256, compression off, batch mode, passphrase from a file), on the same
# 64 MiB of random bytes. The two programs run alternately, pair after pair,
# so that a busy machine slows both alike; each pair gives the ratio of their
# times, and the table gives the median ratio with the median times.
#   PAIRES (default 5): the number of pairs; MIO (default 64): the size.
#   NOXKRV_NOYAU passes through: portable or avx512 picks noxkrv's kernel.
#   NOXKRV (default build/noxkrv): another noxkrv to time, an older build say.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
bash scripts/install-deps.sh gnupg
make --no-print-directory build >/dev/null

paires=${PAIRES:-5}
mio=${MIO:-64}
dossier=$(mktemp -d)
trap 'gpgconf --homedir "$dossier/gnupg" --kill all >/dev/null 2>&1 || true; rm -rf "$dossier"' EXIT
mkdir -m 700 "$dossier/gnupg"
export GNUPGHOME="$dossier/gnupg"
head -c $((mio * 1024 * 1024)) /dev/urandom > "$dossier/clair"
head -c 32 /dev/urandom | base64 > "$dossier/phrase"
noxkrv=$(realpath "${NOXKRV:-$racine/build/noxkrv}")
gpg_commun=(gpg --batch --yes --quiet --pinentry-mode loopback --passphrase-file "$dossier/phrase")

# One grid set for every noxkrv run, as a user keeps it.
(cd "$dossier" && "$noxkrv" chiffrer clair -o /dev/null 2>/dev/null && mv DEBUT.KGL jeu.KGL && mv DEBUT.KEC jeu.KEC && mv DEBUT.KPR jeu.KPR)

noxkrv_chiffrer()   { "$noxkrv" chiffrer "$dossier/clair" -o "$dossier/clair.KRV" -g "$dossier/jeu.KGL" 2>/dev/null; }
noxkrv_dechiffrer() { "$noxkrv" dechiffrer "$dossier/clair.KRV" -o "$dossier/retour" -g "$dossier/jeu.KGL" 2>/dev/null; }
gpg_chiffrer()      { "${gpg_commun[@]}" --symmetric --cipher-algo AES256 --compress-algo none -o "$dossier/clair.gpg" "$dossier/clair"; }
gpg_dechiffrer()    { "${gpg_commun[@]}" --decrypt -o "$dossier/retour-gpg" "$dossier/clair.gpg"; }

# duree COMMANDE: its wall-clock time in seconds. The disk is flushed
# first, outside the timing, so that no run pays for writing back what the
# one before it left in memory (gpg does not sync its output; noxkrv syncs
# its own before it returns, and that stays in its time).
duree() {
  local debut fin
  sync
  debut=$(date +%s%N)
  "$@"
  fin=$(date +%s%N)
  awk -v d="$debut" -v f="$fin" 'BEGIN { printf "%.3f\n", (f - d) / 1e9 }'
}

mediane() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paire LIBELLE A B: PAIRES alternating runs of A and B (A first in odd
# pairs, B first in even ones), then one row of the table.
paire() {
  local libelle=$1 a=$2 b=$3 i ta tb
  : > "$dossier/ta"; : > "$dossier/tb"; : > "$dossier/ratios"
  for ((i = 1; i <= paires; i++)); do
    if ((i % 2)); then ta=$(duree "$a"); tb=$(duree "$b"); else tb=$(duree "$b"); ta=$(duree "$a"); fi
    echo "$ta" >> "$dossier/ta"; echo "$tb" >> "$dossier/tb"
    awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f\n", a / b }' >> "$dossier/ratios"
  done
  printf "| %-12s | %10.2f s | %8.2f s | %13.2f× |\n" "$libelle" \
    "$(mediane < "$dossier/ta")" "$(mediane < "$dossier/tb")" "$(mediane < "$dossier/ratios")"
}

echo "$mio MiB of random bytes, $paires alternating pairs, medians (noxkrv kernel: ${NOXKRV_NOYAU:-automatic})"
echo
echo "| operation    |     noxkrv |      gpg | noxkrv / gpg |"
echo "|--------------|------------|----------|--------------|"
paire "chiffrer"   noxkrv_chiffrer   gpg_chiffrer
paire "dechiffrer" noxkrv_dechiffrer gpg_dechiffrer
cmp -s "$dossier/clair" "$dossier/retour" && cmp -s "$dossier/clair" "$dossier/retour-gpg" \
  || { echo "un déchiffrement n'a pas redonné le fichier" >&2; exit 1; }
