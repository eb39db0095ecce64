#!/usr/bin/env bash
# A fuzzing campaign: every target for $FUZZ_SECONDS (3600) seconds on
# $FUZZ_JOBS (2) processes (libFuzzer's -fork), at a lower priority
# ($FUZZ_NICE, 10) so that the machine stays usable, from the committed
# corpus. A failing input does not stop the campaign: it is kept in
# $FUZZ_BUILD/trouvailles/<target>/ and counted. Then what the campaign
# found is merged into the committed corpus (-merge=1): the named files stay,
# the others are the smallest set of inputs that keeps every feature reached,
# so that the corpus stays small (under 2 MiB per target). Prints, for each
# target, the executions, the coverage (cov: edges, ft: features) and the
# findings; once mended, copy each finding into the corpus under a name
# that says what it caught.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/reglages.sh
secondes=${FUZZ_SECONDS:-3600}
processus=${FUZZ_JOBS:-2}
priorite=${FUZZ_NICE:-10}
plafond=$((2 * 1024 * 1024))

# Files the fuzzers added (named by their SHA-1) rather than by hand.
anonymes() { find "$1" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}'; }

bilan=()
for cible in $cibles; do
  programme_cible "$cible"
  options_cible "$cible"
  travail=$build/campagne/$cible
  trouvailles=$build/trouvailles/$cible
  rm -rf "$travail"
  mkdir -p "$travail" "$trouvailles"
  journal=$build/campagne-$cible.log
  repere=$build/campagne/.debut-$cible
  touch "$repere"
  echo "== $cible : $secondes s sur $processus processus" >&2
  nice -n "$priorite" "$programme" "$travail" "fuzz/corpus/$cible" "${options[@]}" \
    -fork="$processus" -ignore_crashes=1 -max_total_time="$secondes" \
    -artifact_prefix="$trouvailles/" >"$journal" 2>&1 || true
  # The last progress line of the fork mode: "#N: cov: C ft: F corp: ...".
  etat=$(grep -E '^#[0-9]+: cov:' "$journal" | tail -n 1 || true)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$etat")
  couverture=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' <<<"$etat" || true)
  fautes=$(find "$trouvailles" -type f -newer "$repere" | wc -l)

  # A corpus that is a link to another target's (noyau-emule reads the
  # dechiffre target's cases) belongs to that target: what this one reached
  # is merged into it by the owner's program, so that the corpus stays the
  # smallest one that keeps every feature its owner reaches.
  proprietaire=$cible
  if [ -L "fuzz/corpus/$cible" ]; then
    proprietaire=$(basename "$(readlink "fuzz/corpus/$cible")")
    programme_cible "$proprietaire"
  fi
  corpus=fuzz/corpus/$proprietaire

  # The merge: earlier anonymous files go back in with the new ones, so
  # that the corpus is minimised again rather than only grown.
  anciens=$build/campagne/$cible-anciens
  rm -rf "$anciens"
  mkdir -p "$anciens"
  anonymes "$corpus" | xargs -r mv -t "$anciens"
  nice -n "$priorite" "$programme" -merge=1 "${options[@]}" "$corpus" "$anciens" "$travail" \
    >"$build/campagne-$cible-fusion.log" 2>&1
  taille=$(du -sb "$corpus" | cut -f1)
  fichiers=$(find "$corpus" -type f | wc -l)
  ligne="$cible : ${executions:-?} exécutions, ${couverture:-cov: ?}, $fautes trouvaille(s), corpus $fichiers fichiers ($taille octets)"
  [ "$proprietaire" = "$cible" ] || ligne+=" (celui de $proprietaire)"
  [ "$taille" -lt "$plafond" ] || ligne+=" : plus de 2 Mio !"
  bilan+=("$ligne")
  echo "$ligne" >&2
done
printf '%s\n' "${bilan[@]}" | tee "$build/campagne-bilan.txt"
