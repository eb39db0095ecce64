#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user, and checks the desktop integration: both programs, valid desktop
# entries, cipher files (*.KRV) opened by the decryption program, the MIME
# types and the icon, the manual pages, completion and software-centre
# entries; and the programs' one optional argument.
#   VerifierInstallation.sh BUILD_DIR
set -euo pipefail
build=$1
prefixe=$(mktemp -d)
trap 'rm -rf "$prefixe"' EXIT
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

journal=$(cmake --install "$build" --prefix "$prefixe" 2>&1) || echec "$journal"

for f in bin/NoxKRVChiffre bin/NoxKRVDechiffre \
         share/applications/NoxKRVChiffre.desktop share/applications/NoxKRVDechiffre.desktop \
         share/mime/packages/noxkrv.xml share/icons/hicolor/scalable/apps/noxkrv.svg; do
  [ -e "$prefixe/$f" ] || echec "$f n'est pas installé"
done

# What a user reads and types with: the manual pages (compressed), the
# completion of noxkrv, the software-centre entries, the licence.
for f in share/man/man1/noxkrv.1.gz share/man/man1/NoxKRVChiffre.1.gz share/man/man1/NoxKRVDechiffre.1.gz \
         share/bash-completion/completions/noxkrv share/doc/noxkrv/copyright \
         share/metainfo/org.noxkrv.NoxKRVChiffre.metainfo.xml share/metainfo/org.noxkrv.NoxKRVDechiffre.metainfo.xml; do
  [ -e "$prefixe/$f" ] || echec "$f n'est pas installé"
done

# desktop-file-validate prints errors, warnings and hints; none is expected.
sortie=$(desktop-file-validate "$prefixe"/share/applications/NoxKRV*.desktop 2>&1) || echec "$sortie"
[ -z "$sortie" ] || echec "$sortie"

entree="$prefixe/share/applications/NoxKRVDechiffre.desktop"
grep -qx 'Exec=NoxKRVDechiffre %f' "$entree" || echec "Exec du déchiffrement"
types_jeu='application/x-noxkrv-grille;application/x-noxkrv-echange;application/x-noxkrv-permutations;'
grep -qx "MimeType=application/x-noxkrv-chiffre;$types_jeu" "$entree" || echec "MimeType du déchiffrement"
grep -qx "MimeType=$types_jeu" "$prefixe/share/applications/NoxKRVChiffre.desktop" || echec "MimeType du chiffrement"

# The caches the installation refreshed: *.KRV, in any case, has our type,
# and a cipher file opens in the decryption program.
grep -qix 'application/x-noxkrv-chiffre:\*\.KRV' <(cut -d: -f2- "$prefixe/share/mime/globs2") \
  || echec "*.KRV absent de la base MIME"
grep -qx 'application/x-noxkrv-chiffre=NoxKRVDechiffre.desktop;' "$prefixe/share/applications/mimeinfo.cache" \
  || echec "les fichiers .KRV ne s'ouvrent pas avec NoxKRVDechiffre"
# A grid set's three files have a type each, named in French with the
# program's icon, for their extension in capitals only (as the programs
# write them) and weighted above the shared database's *.kpr (KPresenter,
# 50); either program opens them.
for type_extension in grille:KGL echange:KEC permutations:KPR; do
  type=application/x-noxkrv-${type_extension%%:*} extension=${type_extension#*:}
  grep -qx "60:$type:\*\.$extension:cs" "$prefixe/share/mime/globs2" || echec "*.$extension absent de la base MIME"
  definition="$prefixe/share/mime/$type.xml"
  grep -q '<comment xml:lang="fr">[^<]* NoxKRV</comment>' "$definition" || echec "$type sans nom français"
  grep -q '<icon name="noxkrv"/>' "$definition" || echec "$type sans icône"
  grep -qx "$type=NoxKRVChiffre.desktop;NoxKRVDechiffre.desktop;" "$prefixe/share/applications/mimeinfo.cache" \
    || echec "les fichiers .$extension ne s'ouvrent pas avec les deux programmes"
done
# As a file manager finds them, through GLib's reader of the MIME database
# (when gio is there): a set's files, and a KPresenter file left as it was.
if command -v gio >/dev/null; then
  fichiers=$(mktemp -d)
  trap 'rm -rf "$prefixe" "$fichiers"' EXIT
  for nom in DEBUT.KGL DEBUT.KEC DEBUT.KPR diaporama.kpr; do
    head -c 256 /dev/urandom >"$fichiers/$nom"
  done
  types=$(cd "$fichiers" && XDG_DATA_HOME="$fichiers/vide" XDG_DATA_DIRS="$prefixe/share:/usr/share" \
    gio info -a standard::content-type DEBUT.KGL DEBUT.KEC DEBUT.KPR diaporama.kpr | grep -o 'content-type: .*')
  attendus=$(printf 'content-type: %s\n' application/x-noxkrv-grille application/x-noxkrv-echange \
    application/x-noxkrv-permutations application/x-kpresenter)
  [ "$types" = "$attendus" ] || echec "types lus par gio : $types"
fi

# One file name at most: more is a usage error, before any window opens.
set +e
message=$(QT_QPA_PLATFORM=offscreen "$prefixe/bin/NoxKRVDechiffre" un.KRV deux.KRV 2>&1)
code=$?
set -e
[ "$code" -eq 2 ] || echec "NoxKRVDechiffre avec deux arguments a rendu $code"
grep -q '^Usage : NoxKRVDechiffre \[FICHIER\]$' <<<"$message" || echec "$message"

echo "installation conforme"
