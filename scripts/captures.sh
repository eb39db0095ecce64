#!/usr/bin/env bash
# Redraws the pictures of both windows shown in the README (docs/*.png) from
# the real widgets, without a display. The windows name files in
# /home/marie/Documents and /home/marie/Vidéos, as a user's would be: the
# tool runs in a mount namespace of its own where /home is an empty tmpfs,
# so that nothing of the machine's /home is read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
make build
mkdir -p docs
# Relative paths: the build and docs/ stay reachable through the working
# folder even when the clone lies under the /home that the tmpfs hides.
unshare --mount --map-root-user bash -c '
  set -euo pipefail
  mount --make-rprivate /
  mount -t tmpfs -o mode=0755 tmpfs /home
  mkdir -m 0700 /home/marie
  HOME=/home/marie QT_QPA_PLATFORM=offscreen "$1/tools/noxkrv_captures" docs /home/marie
' captures "${BUILD:-build}"
echo "docs/NoxKRVChiffre.png, docs/NoxKRVDechiffre.png, docs/NoxKRVChiffre-execution.png"
