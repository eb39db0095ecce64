#!/usr/bin/env bash
# Runs every fuzz target of $FUZZ_BUILD for $FUZZ_SECONDS seconds each,
# starting from its committed corpus. New inputs go to a working corpus in
# the build folder (the committed one stays as it is); a failing input is
# kept in $FUZZ_BUILD/trouvailles/<target>/ and stops the run with its name.
# Prints, for each target, its executions and its rate: the median of the
# rates libFuzzer reports once the corpus is loaded, and the mean over the
# whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/reglages.sh
secondes=${FUZZ_SECONDS:-60}

bilan=()
for cible in $cibles; do
  programme_cible "$cible"
  options_cible "$cible"
  travail=$build/corpus/$cible
  trouvailles=$build/trouvailles/$cible
  mkdir -p "$travail" "$trouvailles"
  journal=$build/fuzz-$cible.log
  echo "== $cible : $secondes s" >&2
  if ! "$programme" "$travail" "fuzz/corpus/$cible" "${options[@]}" \
       -max_total_time="$secondes" -print_final_stats=1 -artifact_prefix="$trouvailles/" >"$journal" 2>&1; then
    tail -n 60 "$journal" >&2
    echo "fuzz : $cible a trouvé une faute ; l'entrée est dans $trouvailles/" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -n 1)
  couverture=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$journal" | tail -n 1 || true)
  mediane=$(sed -n '/INITED/,$p' "$journal" | grep -o 'exec/s: [0-9]*' | awk '{print $2}' | sort -n \
            | awk '{v[NR]=$1} END {print NR ? v[int((NR+1)/2)] : "?"}')
  moyenne=$(( ${executions:-0} / secondes ))
  bilan+=("$cible : ${executions:-?} exécutions en $secondes s, médiane $mediane exéc./s (moyenne $moyenne), $couverture")
done
printf '%s\n' "${bilan[@]}" | tee "$build/fuzz-bilan.txt"
