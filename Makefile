# Front door for the two set-up commands (see README.md).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 10

.PHONY: run build test unit-tests sanitize fuzz bench format clean

run: build
	./build/tablagen

build:
	scripts/deps.sh run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS) --target tablagen

# Everything CI runs: unit and end-to-end tests, the sanitizer build of the
# unit tests, and a short run of every fuzzer over its kept corpus.
test: fuzz sanitize unit-tests

unit-tests:
	scripts/deps.sh test
	cmake -S . -B build-test -DTABLAGEN_TESTS=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

sanitize:
	scripts/deps.sh test
	cmake -S . -B build-asan -DTABLAGEN_TESTS=ON -DTABLAGEN_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz:
	scripts/deps.sh test
	scripts/fuzz.sh $(FUZZ_SECONDS)

bench:
	scripts/deps.sh test
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTABLAGEN_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/*_bench; do echo "== $$b"; $$b; done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-test build-asan build-bench build-fuzz
