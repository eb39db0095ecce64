# Set-up and everyday commands. Every target installs what it needs and is
# missing first (scripts/install-deps.sh, by groups), so that a fresh Debian 12
# machine needs nothing but `make test` or `make run`, and `make run` installs
# no test tool.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

# The checked build: the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of its own. SANITIZE_WIDGETS=OFF
# leaves the Qt windows and their tests out, which halves its build time.
SANITIZE_BUILD   ?= build-sanitize
SANITIZE_WIDGETS ?= ON
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0

# The fuzz targets (clang and libFuzzer), each run for FUZZ_SECONDS: 60 for
# `make fuzz`, an hour for `make fuzz-campagne` (on FUZZ_JOBS processes).
# One per folder of fuzz/corpus (FUZZ_TARGETS picks some): grille, dechiffre
# and aller-retour hold the native kernels to the portable one on every case,
# noyau-emule the AVX-512 kernel on emulated instructions, on any processor
# (apart, as its cases are slow; its corpus is a link to dechiffre's).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CAMPAGNE_SECONDS ?= 3600
FUZZ_JOBS    ?= 2

INSTALLER = bash scripts/install-deps.sh

.PHONY: all deps configure build test test-lecteur-ecran test-sanitize test-arm64 test-sans-avx512 fuzz fuzz-build fuzz-campagne couverture run run-dechiffre bench bench-memoire bench-pairs deb schema format format-check clean

all: build

# What the build needs: the compiler, CMake, Qt and the libraries the tests
# and benchmarks are compiled against.
deps:
	@$(INSTALLER) construction

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@$(INSTALLER) tests
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Both windows used by the keyboard with the Orca screen reader, on a private
# X server, D-Bus session and speech-dispatcher with no sound: every Tab stop,
# the end of a run, a cancel, the status bar and the title must be spoken
# (scripts/lecteur-ecran.sh). A few minutes; not run by CI. Installs what it
# needs first, only what is missing.
test-lecteur-ecran: build
	@$(INSTALLER) lecteur-ecran
	bash scripts/lecteur-ecran.sh $(BUILD)

test-sanitize:
	@$(INSTALLER) construction tests
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOXKRV_SANITIZE=ON -DNOXKRV_WERROR=ON \
		-DNOXKRV_BENCH=OFF -DNOXKRV_WIDGETS=$(SANITIZE_WIDGETS) $(CMAKE_FLAGS)
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The core, noxkrv and the tests without windows, cross-built for 64-bit Arm
# and run under qemu-user, then files sent both ways between this machine's
# noxkrv and the Arm one (scripts/test-arm64.sh). Not run by CI: under
# 2 minutes on 2 cores once built, some 25 to build.
ARM64_BUILD ?= build-arm64
test-arm64: deps configure
	BUILD=$(BUILD) ARM64_BUILD=$(ARM64_BUILD) JOBS=$(JOBS) bash scripts/test-arm64.sh

# The core, noxkrv and the tests without windows, every program run on
# qemu's x86-64 processor without AVX-512 (scripts/test-sans-avx512.sh):
# the native vector kernel's tests say why they skip, its code runs on
# emulated instructions. Not run by CI.
SANS_AVX512_BUILD ?= build-sans-avx512
test-sans-avx512: deps
	BUILD=$(SANS_AVX512_BUILD) JOBS=$(JOBS) bash scripts/test-sans-avx512.sh

fuzz-build:
	@$(INSTALLER) construction fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DNOXKRV_FUZZ=ON -DNOXKRV_WERROR=ON -DNOXKRV_WIDGETS=OFF -DNOXKRV_TESTS=OFF -DNOXKRV_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh

# Not run by CI: an hour per target by default, then the findings merged
# into the committed corpus (see fuzz/campagne.sh).
fuzz-campagne: fuzz-build
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(if $(findstring file,$(origin FUZZ_SECONDS)),$(FUZZ_CAMPAGNE_SECONDS),$(FUZZ_SECONDS)) \
		FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/campagne.sh

# Line and branch coverage of src/ by the whole test suite (gcc --coverage,
# gcovr), in a build folder of its own: an HTML report and one line per
# folder. Not run by CI.
couverture:
	@$(INSTALLER) construction tests couverture
	JOBS=$(JOBS) bash scripts/couverture.sh

run: build
	@if [ -x $(BUILD)/NoxKRVChiffre ]; then $(BUILD)/NoxKRVChiffre; \
	else echo "La fenêtre de chiffrement n'est pas encore construite."; fi

run-dechiffre: build
	@if [ -x $(BUILD)/NoxKRVDechiffre ]; then $(BUILD)/NoxKRVDechiffre; \
	else echo "La fenêtre de déchiffrement n'est pas encore construite."; fi

bench: build
	$(BUILD)/bench/noxkrv_bench --benchmark_counters_tabular=true
	@if [ -x $(BUILD)/bench/noxkrv_bench_fenetres ]; then \
	  QT_QPA_PLATFORM=offscreen $(BUILD)/bench/noxkrv_bench_fenetres --benchmark_counters_tabular=true; fi

# Peak memory of encrypting and decrypting 1 MiB and 1 GiB (streamed through
# pipes, about two minutes): it must stay flat.
bench-memoire: build
	@$(INSTALLER) memoire
	bash bench/memoire.sh $(BUILD)/noxkrv

# The Debian package: $(BUILD)/noxkrv_<version>_<arch>.deb.
deb: build
	@$(INSTALLER) paquet
	cd $(BUILD) && cpack -G DEB

# The key-chain picture of the README, from its Graphviz source.
schema:
	@$(INSTALLER) schema
	dot -Tsvg docs/chaine-des-cles.dot -o docs/chaine-des-cles.svg

# noxkrv against gpg (AES-256, compression off) on 64 MiB of random bytes,
# runs alternating, the median ratio of times (PAIRES=5 by default).
bench-pairs: build
	bash scripts/bench-pairs.sh

# The layout of the C++ sources, by clang-format 14 after .clang-format:
# `make format` rewrites them in place, `make format-check` fails on any
# file it would change and shows where.
FORMAT_FILES = $(shell find src tests bench fuzz tools -name '*.cpp' -o -name '*.hpp' -o -name '*.h' | sort)
format:
	@$(INSTALLER) format
	clang-format-14 -i $(FORMAT_FILES)

format-check:
	@$(INSTALLER) format
	clang-format-14 --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD)
