#!/usr/bin/env bash
# Drives the bash completion of noxkrv as bash does on Tab, through
# COMP_WORDS and COMP_CWORD, in a folder of known files, and checks what it
# offers: the commands, every option of `noxkrv --help`, any file for ENTREE
# and SORTIE, grid files (and folders to go through) after -g, folders only
# after -k.
#   VerifierCompletion.sh SOURCE_DIR NOXKRV
set -uo pipefail
source=$1 noxkrv=$2
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

source /usr/share/bash-completion/bash_completion || echec "bash-completion est absent"
source "$source/completion/noxkrv"
# compopt works only inside a completion that bash started itself.
compopt() { :; }

dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
cd "$dossier"
touch photo.jpg 'mes notes.txt' DEBUT.KGL DEBUT.KEC DEBUT.KPR
mkdir cles

# Offers LINE: the sorted offers of a Tab at the end of LINE, one per line.
# bash splits the line at blanks and at "=", as COMP_WORDBREAKS says.
offres() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  local mots
  read -ra mots <<<"${COMP_LINE//=/ = }"
  [[ $COMP_LINE == *' ' || $COMP_LINE == *= ]] && mots+=('')
  COMP_WORDS=("${mots[@]}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _noxkrv noxkrv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
attendu() { # LINE EXPECTED...
  local ligne=$1
  shift
  local obtenu voulu
  obtenu=$(offres "$ligne")
  voulu=$(printf '%s\n' "$@" | sort)
  [ "$obtenu" = "$voulu" ] || echec "« $ligne » propose :
$obtenu
au lieu de :
$voulu"
}

attendu 'noxkrv ' chiffrer dechiffrer trouver inventaire --help --version
attendu 'noxkrv d' dechiffrer
attendu 'noxkrv chiffrer ' cles DEBUT.KEC DEBUT.KGL DEBUT.KPR 'mes notes.txt' photo.jpg
attendu 'noxkrv chiffrer m' 'mes notes.txt'
attendu 'noxkrv chiffrer photo.jpg -o ' cles DEBUT.KEC DEBUT.KGL DEBUT.KPR 'mes notes.txt' photo.jpg
attendu 'noxkrv dechiffrer photo.KRV -g ' cles DEBUT.KGL
attendu 'noxkrv dechiffrer photo.KRV --grille=' cles DEBUT.KGL
attendu 'noxkrv chiffrer photo.jpg -k ' cles
attendu 'noxkrv chiffrer photo.jpg --cles ' cles
attendu 'noxkrv chiffrer photo.jpg --c' --cles=
attendu 'noxkrv dechiffrer photo.KRV --s' --securise --sortie=
# trouver: a cipher file (and folders to go through), then folders only.
attendu 'noxkrv trouver ' cles
attendu 'noxkrv trouver photo.KRV ' cles
attendu 'noxkrv trouver photo.KRV -' -s --securise -h --help
# inventaire: one folder, then nothing.
attendu 'noxkrv i' inventaire
attendu 'noxkrv inventaire ' cles
attendu 'noxkrv inventaire cles '
attendu 'noxkrv inventaire cles -' -s --securise -h --help

# Every command of --help's usage is offered first.
for commande in $("$noxkrv" --help | sed -n 's/^  noxkrv \([a-z]*\) .*/\1/p'); do
  offres 'noxkrv ' | grep -qx -- "$commande" || echec "la commande $commande n'est pas proposée"
done

# Every option of --help, short and long, is offered after a dash.
offertes=$(offres 'noxkrv chiffrer photo.jpg -' | sed 's/=$//')
for option in $("$noxkrv" --help | grep -oE '^ +(-[a-z], )?--[a-z]+' | tr -d ','); do
  grep -qx -- "$option" <<<"$offertes" || echec "l'option $option n'est pas proposée"
done

echo "complétion conforme"
