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
grep -qx 'MimeType=application/x-noxkrv-chiffre;' "$entree" || echec "MimeType du déchiffrement"

# The caches the installation refreshed: *.KRV and *.KGL, in any case, have
# our types, and a cipher file opens in the decryption program.
grep -qix 'application/x-noxkrv-chiffre:\*\.KRV' <(cut -d: -f2- "$prefixe/share/mime/globs2") \
  || echec "*.KRV absent de la base MIME"
grep -qix 'application/x-noxkrv-grille:\*\.KGL' <(cut -d: -f2- "$prefixe/share/mime/globs2") \
  || echec "*.KGL absent de la base MIME"
grep -qx 'application/x-noxkrv-chiffre=NoxKRVDechiffre.desktop;' "$prefixe/share/applications/mimeinfo.cache" \
  || echec "les fichiers .KRV ne s'ouvrent pas avec NoxKRVDechiffre"

# One file name at most: more is a usage error, before any window opens.
set +e
message=$(QT_QPA_PLATFORM=offscreen "$prefixe/bin/NoxKRVDechiffre" un.KRV deux.KRV 2>&1)
code=$?
set -e
[ "$code" -eq 2 ] || echec "NoxKRVDechiffre avec deux arguments a rendu $code"
grep -q '^Usage : NoxKRVDechiffre \[FICHIER\]$' <<<"$message" || echec "$message"

echo "installation conforme"
