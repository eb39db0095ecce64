#!/usr/bin/env bash
# Runs the README's example of a whole folder encrypted on both cores, each
# file with its own key folder, and decrypted back, as it is written there,
# with the built noxkrv first in PATH, in a scratch folder.
#   VerifierExempleDossier.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$(cd "$2" && pwd)
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

# The shell block that follows the marker line.
exemple=$(sed -n '/^<!-- exemple-dossier/,/^```$/p' "$source/README.md" | sed '1,2d;$d')
[ -n "$exemple" ] || echec "l'exemple est introuvable dans README.md"

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
cd "$travail"
mkdir Documents
head -c 200000 /dev/urandom >Documents/photo.jpg
seq 1 5000 >'Documents/notes de cours.txt'
cp "$source/LICENSE" Documents/licence
: >Documents/vide

sortie=$(PATH="$build:$PATH" bash -e -c "$exemple" 2>&1) || echec "$sortie"
[ "$(tail -n 1 <<<"$sortie")" = identiques ] || echec "$sortie"
for f in photo.jpg 'notes de cours.txt' licence vide; do
  [ "$(stat -c %a "cles/$f")" = 700 ] || echec "cles/$f n'est pas réservé à son propriétaire"
  cmp -s "cles/$f/FIN-CHIFFRE.KGL" "cles/$f/FIN-DECHIFFRE.KGL" || echec "cles/$f : FIN-DECHIFFRE différent"
done
[ "$(stat -c %a cles)" = 700 ] || echec "cles n'est pas réservé à son propriétaire"
echo "exemple conforme"
