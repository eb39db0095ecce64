#!/usr/bin/env bash
# Builds the Debian package from the build as `make deb` does (into a
# temporary folder, so that the build's own package is left alone), unpacks
# it into a scratch root and checks what is where; then lintian, which must
# find no error and no warning. Installing it for real is left to the person
# who releases it: it needs the machine's package database.
#   VerifierPaquet.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

journal=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$travail/paquet" 2>&1) || echec "$journal"
paquets=("$travail"/paquet/noxkrv_*_*.deb)
[ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || echec "pas de paquet noxkrv_<version>_<arch>.deb : $journal"
paquet=${paquets[0]}
version=$(grep -oE 'CPACK_PACKAGE_VERSION "[^"]+"' "$build/CPackConfig.cmake" | cut -d'"' -f2)
[ "$(basename "$paquet")" = "noxkrv_${version}_$(dpkg --print-architecture).deb" ] || echec "nom du paquet : $paquet"

# The control file.
champ() { dpkg-deb -f "$paquet" "$1"; }
# Searches a command's whole output once it has ended: with pipefail,
# `cmd | grep -q` fails by SIGPIPE whenever grep leaves at its first match
# before the command has written everything.
contient() { local texte; texte=$("${@:2}") && grep -q -- "$1" <<<"$texte"; }
[ "$(champ Package)" = noxkrv ] || echec "Package"
contient 'libqt6widgets6' champ Depends || echec "Depends sans Qt : $(champ Depends)"
contient 'libc6' champ Depends || echec "Depends sans libc6 : $(champ Depends)"
contient 'NoxKRV encrypts' champ Description || echec "description anglaise"
contient 'NoxKRV chiffre' champ Description || echec "description française"
[ -z "$(dpkg-deb --ctrl-tarfile "$paquet" | tar t | grep -E 'postinst|prerm|postrm|preinst')" ] \
  || echec "le paquet a des scripts de maintenance"

racine="$travail/racine"
dpkg-deb -x "$paquet" "$racine"
u="$racine/usr"
for f in bin/NoxKRVChiffre bin/NoxKRVDechiffre bin/noxkrv \
         share/applications/NoxKRVChiffre.desktop share/applications/NoxKRVDechiffre.desktop \
         share/icons/hicolor/scalable/apps/noxkrv.svg share/mime/packages/noxkrv.xml \
         share/man/man1/noxkrv.1.gz share/man/man1/NoxKRVChiffre.1.gz share/man/man1/NoxKRVDechiffre.1.gz \
         share/bash-completion/completions/noxkrv \
         share/metainfo/org.noxkrv.NoxKRVChiffre.metainfo.xml share/metainfo/org.noxkrv.NoxKRVDechiffre.metainfo.xml \
         share/doc/noxkrv/copyright share/doc/noxkrv/changelog.gz; do
  [ -f "$u/$f" ] || echec "$f n'est pas dans le paquet"
done
[ -z "$(find "$racine" -mindepth 1 -not -path "$u" -not -path "$u/*")" ] || echec "fichiers hors de /usr"
for programme in NoxKRVChiffre NoxKRVDechiffre noxkrv; do
  [ -x "$u/bin/$programme" ] || echec "$programme n'est pas exécutable"
done
# The packaged programs run, and the manual pages are compressed man pages.
[ "$("$u/bin/noxkrv" --version)" = "noxkrv $version" ] || echec "noxkrv --version"
for page in "$u"/share/man/man1/*.1.gz; do
  gzip -t "$page" && contient '^\.TH ' zcat "$page" || echec "$page n'est pas une page de manuel compressée"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$u/share/doc/noxkrv/copyright" \
  || echec "copyright : format"
grep -q '^License: MIT$' "$u/share/doc/noxkrv/copyright" || echec "copyright : licence"

# lintian: errors and warnings fail; the remaining notes are informations,
# such as French words taken for English misspellings.
sortie=$(lintian --fail-on error,warning "$paquet" 2>&1) || echec "lintian : $sortie"

echo "paquet conforme : $(basename "$paquet")"
