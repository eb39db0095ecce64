#!/usr/bin/env bash
# Redraws the pictures of both windows shown in the README (docs/*.png) from
# the real widgets, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
make build
mkdir -p docs
QT_QPA_PLATFORM=offscreen "${BUILD:-build}/tools/noxkrv_captures" docs
echo "docs/NoxKRVChiffre.png, docs/NoxKRVDechiffre.png, docs/NoxKRVChiffre-execution.png"
