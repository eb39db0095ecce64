#!/usr/bin/env bash
# The software-centre entries pass AppStream's validator (offline), and each
# names its desktop entry, the licence and a screenshot of docs/ that exists.
#   VerifierMetainfo.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

for programme in NoxKRVChiffre NoxKRVDechiffre; do
  fiche="$build/desktop/org.noxkrv.$programme.metainfo.xml"
  sortie=$(appstreamcli validate --no-net --no-color "$fiche" 2>&1) || echec "$sortie"
  grep -q "<launchable type=\"desktop-id\">$programme.desktop</launchable>" "$fiche" || echec "$programme : launchable"
  grep -q '<project_license>MIT</project_license>' "$fiche" || echec "$programme : licence"
  grep -q '<summary xml:lang="fr">' "$fiche" || echec "$programme : résumé en français"
  for image in $(grep -oE '/docs/[^<]+\.png' "$fiche"); do
    [ -f "$source$image" ] || echec "$programme : la capture $image n'existe pas"
  done
done
echo "fiches conformes"
