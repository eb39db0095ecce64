#!/usr/bin/env bash
# The manual pages render without a warning, under mandoc and under groff
# (what `man` runs), and noxkrv(1) lists exactly the options of
# `noxkrv --help`, each with the same value name, and its commands.
#   VerifierPages.sh SOURCE_DIR NOXKRV PAGE...
set -euo pipefail
source=$1 noxkrv=$2
shift 2
echec() { echo "ÉCHEC : $*" >&2; exit 1; }
export LC_ALL=C.UTF-8

for page in "$@"; do
  fichier="$source/man/$page.1"
  sortie=$(mandoc -T lint -W warning "$fichier" 2>&1) || echec "$sortie"
  [ -z "$sortie" ] || echec "$sortie"
  sortie=$(groff -ww -z -man -K utf8 "$fichier" 2>&1) || echec "$sortie"
  [ -z "$sortie" ] || echec "$page : $sortie"
  for section in NOM SYNOPSIS DESCRIPTION OPTIONS FICHIERS 'CODE DE RETOUR' EXEMPLES 'LA CHAÎNE DES CLÉS'; do
    grep -q "^\.SH \"\?$section\"\?$" "$fichier" || echec "$page : il manque la section $section"
  done
done

# "-k, --cles DOSSIER" and "--version" as both list them, one a line.
options() { grep -oE '^ +(-[a-z], )?--[a-z]+( [A-Z]+)?' | sed -E 's/^ +//' | sort; }
aide=$("$noxkrv" --help | options)
page=$(mandoc -T utf8 "$source/man/noxkrv.1" | sed 's/.\x08//g' | sed -n '/^OPTIONS$/,/^[A-Z]/p' | options)
[ -n "$aide" ] || echec "aucune option lue dans --help"
[ "$aide" = "$page" ] || echec "--help et noxkrv(1) ne listent pas les mêmes options :
$(diff <(echo "$aide") <(echo "$page"))"

# The commands of --help's usage, each in the synopsis (trouver, inventaire…).
commandes() { sed -n 's/^ *noxkrv \([a-z]\{2,\}\) .*/\1/p' | sort -u; }
aide=$("$noxkrv" --help | sed -n '/^Usage :$/,/^$/p' | commandes)
page=$(mandoc -T utf8 "$source/man/noxkrv.1" | sed 's/.\x08//g' | sed -n '/^SYNOPSIS$/,/^[A-Z]/p' | commandes)
[ -n "$aide" ] || echec "aucune commande lue dans --help"
[ "$aide" = "$page" ] || echec "--help et noxkrv(1) ne donnent pas les mêmes commandes :
$(diff <(echo "$aide") <(echo "$page"))"

echo "pages conformes"
