#!/usr/bin/env bash
# Runs every fuzz target of $FUZZ_BUILD for $FUZZ_SECONDS seconds each,
# starting from its committed corpus. New inputs go to a working corpus in
# the build folder (the committed one stays as it is); a failing input is
# kept in $FUZZ_BUILD/trouvailles/<target>/ and stops the run with its name.
# Prints the executions of each target at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
secondes=${FUZZ_SECONDS:-60}
cibles=${FUZZ_TARGETS:-$(ls fuzz/corpus)}

# Clean reports that name the line; leaks are findings too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

bilan=()
for cible in $cibles; do
  programme=$build/fuzz/fuzz_$cible
  [ -x "$programme" ] || { echo "fuzz : $programme n'est pas construit" >&2; exit 1; }
  travail=$build/corpus/$cible
  trouvailles=$build/trouvailles/$cible
  mkdir -p "$travail" "$trouvailles"
  journal=$build/fuzz-$cible.log
  echo "== $cible : $secondes s" >&2
  if ! "$programme" "$travail" "fuzz/corpus/$cible" \
       -max_total_time="$secondes" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
       -print_final_stats=1 -artifact_prefix="$trouvailles/" >"$journal" 2>&1; then
    tail -n 60 "$journal" >&2
    echo "fuzz : $cible a trouvé une faute ; l'entrée est dans $trouvailles/" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -n 1)
  couverture=$(grep -o 'cov: [0-9]*' "$journal" | tail -n 1 || true)
  bilan+=("$cible : ${executions:-?} exécutions en $secondes s, $couverture")
done
printf '%s\n' "${bilan[@]}" | tee "$build/fuzz-bilan.txt"
