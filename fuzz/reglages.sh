# Settings both fuzz scripts share (sourced by run.sh and campagne.sh).

# Clean reports that name the line; leaks are findings too. A small
# quarantine: the default one (256 MiB) made every case allocate fresh pages,
# for use-after-free reports that a few MiB of quarantine catch as well.
# No stack-use-after-return while exploring: every exception the engines
# raise (most random streams end in one) makes the sanitizer sweep its whole
# fake stack, a third of the decoder target's time. Every input the fuzzers
# keep goes into the corpus, which `make test-sanitize` replays with that
# detection on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

build=${FUZZ_BUILD:-build-fuzz}
cibles=${FUZZ_TARGETS:-$(ls fuzz/corpus)}

# Cases up to 512 bytes: room for a raw exchange table and a good part of a
# raw schedule, while the time of a case, which grows with its plain bytes,
# stays short. The long cases are the round-trip tests' business.
longueur=${FUZZ_MAX_LEN:-512}

# The options of every run of a target: its dictionary when it has one.
options_cible() {
  local cible=$1
  options=(-timeout=20 -rss_limit_mb=2048 -max_len="$longueur")
  if [ -f "fuzz/dictionnaires/$cible.dict" ]; then
    options+=(-dict="fuzz/dictionnaires/$cible.dict")
  fi
}

programme_cible() {
  programme=$build/fuzz/fuzz_$1
  [ -x "$programme" ] || { echo "fuzz : $programme n'est pas construit" >&2; exit 1; }
}
