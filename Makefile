# Set-up and everyday commands. Every target installs what is missing first,
# so that a fresh Debian 12 machine needs nothing but `make test` or `make run`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run run-dechiffre bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD)
