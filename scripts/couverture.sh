#!/usr/bin/env bash
# Test coverage: builds with gcc's --coverage in a folder of its own, runs the
# whole ctest suite there (the replay of the fuzz corpus included), then
# writes an HTML report of every file of src/ and prints one line of line
# and branch coverage per folder of src/. Branches that only exceptions
# take, or that the compiler proves unreachable, are not counted: they are
# the compiler's, not ours.
set -euo pipefail
# gcov finds the sources by the names the compiler was given: ccache must
# not make them relative to a base folder.
unset CCACHE_BASEDIR
cd "$(dirname "$0")/.."
build=${COUVERTURE_BUILD:-build-couverture}
jobs=${JOBS:-2}

# NOXKRV_COUVERTURE (cmake/NoxkrvCouverture.cmake): --coverage with atomic
# counter updates, and forked test children that write their counters
# before they end.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DNOXKRV_BENCH=OFF -DNOXKRV_COUVERTURE=ON ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
find "$build" -name '*.gcda' -delete # counts of an earlier run
# Some tests run the programs as an ordinary user: the counters they add must
# be writable by that user too, or each such run would print gcov's "Cannot
# open" after its own messages (and fail the tests that compare them). This
# needs a checkout in a folder that user can enter.
chmod -R a+rwX "$build"
(umask 000 && cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs") || echo "couverture : des tests ont échoué ; les chiffres qui suivent sont ceux des tests qui ont tourné" >&2

rapport=$build/couverture
rm -rf "$rapport"
mkdir -p "$rapport"
# The headers are reached through each layer's include root in the build
# folder (couches/<layer>/<layer>, a link to src/<layer>), and gcov names a
# file by the path it was reached by: a header's counts would be split
# between that name and its own, and src/ would lack them. The counts are
# read once, each file named by its real path in the source tree (gcovr adds
# up the counts of one file under two names), then the reports drawn.
gcovr --root . --object-directory "$build" --filter 'src/' --filter "$build/couches/" \
  --exclude-directories "$build/CMakeFiles" --exclude-throw-branches --exclude-unreachable-branches \
  --json "$rapport/brut.json" >/dev/null
python3 - "$rapport/brut.json" "$rapport/sources.json" <<'PY'
import json, os, sys
with open(sys.argv[1], encoding="utf-8") as f:
    comptes = json.load(f)
for fichier in comptes["files"]:
    fichier["file"] = os.path.relpath(os.path.realpath(fichier["file"]))
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(comptes, f)
PY
gcovr --root . --add-tracefile "$rapport/sources.json" --filter 'src/' \
  --html-details "$rapport/index.html" --json-summary "$rapport/resume.json" --txt "$rapport/fichiers.txt" >/dev/null
python3 scripts/couverture-dossiers.py "$rapport/resume.json" | tee "$rapport/dossiers.txt"
echo "Rapport : $rapport/index.html (par fichier : $rapport/fichiers.txt)"
