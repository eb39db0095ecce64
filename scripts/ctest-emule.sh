#!/usr/bin/env bash
# Runs a build's tests under its emulator (make test-arm64, make
# test-sans-avx512) into JOURNAL in that build folder, and prints ctest's
# tally; on any failure, the failing tests' lines, then exits 1.
#   bash scripts/ctest-emule.sh BUILD JOURNAL "ce qui a échoué" [JOBS]
set -euo pipefail
build=$1 journal=$2 quoi=$3 jobs=${4:-$(nproc)}
if ! (cd "$build" && ctest -j "$jobs" --output-on-failure > "$journal" 2>&1); then
  grep -E '\*\*\*Failed|\*\*\*Timeout|Exception:' "$build/$journal" >&2 || true
  grep -E '^[0-9]+% tests passed' "$build/$journal" >&2
  echo "$quoi : voir $build/$journal" >&2
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$build/$journal"
