# Front door for the set-up commands (see README.md). On a machine without
# make, `sh make.sh TARGET` installs the packages first, make among them.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 10
# Seeds of the noise run that `make fuzz` adds to the one `make test` always runs.
NOISE_SEEDS ?= 20
PREFIX ?= /usr/local
MAKEFLAGS += --no-print-directory

# make's own -jN when it is given, else JOBS.
jobs = $$(n=$$(printf '%s\n' " $$MAKEFLAGS" | sed -n 's/.* -j\([0-9]\{1,\}\).*/\1/p'); echo $${n:-$(JOBS)})
# cmake's make runs apart from this one: no jobserver warnings, no directory lines.
cmake_build = env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build

.PHONY: run build test unit-e2e syscalls sanitize fuzz bench screens web web-test web-bench \
	web-screens web-packages samples windows windows-test windows-bench format install uninstall \
	deb clean packages

# The program runs in run/, a folder of its own for the files it writes:
# git ignores it and `make clean` leaves it alone, as it holds the user's files.
run: build
	@mkdir -p run
	@# A break ends the program with 255 and make gets the same Ctrl-C: the
	@# shell outlives make's interrupt, so make has no failed command to report.
	@trap : INT; cd run && ../build/tablagen || { code=$$?; [ $$code -eq 255 ] || exit $$code; }

# The package step, once per command whatever -j says: every target that
# needs packages waits for this one, which serves all the goals together.
packages:
	@sh scripts/deps.sh $(or $(MAKECMDGOALS),run)

build: packages
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(cmake_build) build -j $(jobs) --target tablagen package-files samples

# Everything CI runs, fastest feedback first: the unit and end-to-end tests,
# the sanitizer build of them, a short run of every fuzzer over its kept
# corpus, and the web page in a headless browser. A step joins `make test` by
# its name here. Each runs, with its whole output in build-logs/STEP.log, even
# when an earlier one failed; `make test` shows of each its time, counts,
# skipped tests and failing part.
TEST_STEPS = unit-e2e syscalls sanitize fuzz web-test windows-test

test: packages
	@sh scripts/test_steps.sh build-logs \
	  "$(MAKE) NO_APT=1 JOBS=$(jobs) NOISE_SEEDS=$(if $(filter command,$(origin NOISE_SEEDS)),$(NOISE_SEEDS),0)" \
	  $(TEST_STEPS)

unit-e2e: packages
	@# The benchmarks are built too (not run), so that none falls behind the code.
	@cmake -S . -B build-test -DTABLAGEN_TESTS=ON -DTABLAGEN_BENCH=ON >/dev/null
	@$(cmake_build) build-test -j $(jobs)
	@sh scripts/ctest.sh build-test $(jobs) unit-e2e

# The unit tests linked again with system calls changed
# (tests/syscalls/builds.txt): each build's tests fail or pass as its line says.
syscalls: packages
	@cmake -S . -B build-test -DTABLAGEN_TESTS=ON -DTABLAGEN_BENCH=ON >/dev/null
	@$(cmake_build) build-test -j $(jobs) --target syscall_builds
	@sh scripts/syscalls.sh build-test tests/syscalls/builds.txt

sanitize: packages
	@cmake -S . -B build-asan -DTABLAGEN_TESTS=ON -DTABLAGEN_SANITIZE=ON >/dev/null
	@$(cmake_build) build-asan -j $(jobs)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 sh scripts/ctest.sh build-asan $(jobs) sanitize

fuzz: packages
	@NOISE_SEEDS=$(NOISE_SEEDS) sh scripts/fuzz.sh $(FUZZ_SECONDS) $(jobs)

bench: packages
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTABLAGEN_BENCH=ON >/dev/null
	@$(cmake_build) build-bench -j $(jobs)
	@for b in build-bench/*_bench; do echo "== $$b"; $$b; done

# The program as a web page: build-web/site/, the whole site for any static
# server (python3 -m http.server in build-web/site).
# emcc runs its optimiser on the node found on PATH, which may not be Debian's
# and then needs to be told where Debian's JavaScript modules are.
emscripten_env = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web: packages
	@$(emscripten_env) cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE="$$($(emscripten_env) em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
	  >/dev/null
	@$(emscripten_env) $(cmake_build) build-web -j $(jobs)
	@echo "build-web/site/index.html"

# The page in a headless Chromium: whole runs typed with real key events and
# the form, against the native program's files.
web-test: web build web-packages
	@sh scripts/web_test.sh

# Whole runs in the page against the native program (the dialogue in tmux,
# the scripted run): RUNS runs of each N.
web-bench: web build web-packages
	@node bench/web_whole_run.mjs $(or $(RUNS),3) $(N)

# The README's picture of the web page, taken by the test's browser.
web-screens: web web-packages
	@node tests/web/page_picture.mjs docs/screens/web-page.png

# The browser test's npm packages, as its lockfile pins them.
web-packages: tests/web/node_modules/.package-lock.json
tests/web/node_modules/.package-lock.json: tests/web/package-lock.json | packages
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error

# The README's pictures of the screens, drawn from a real run in a pty.
screens: packages
	@cmake -S . -B build-test -DTABLAGEN_TESTS=ON >/dev/null
	@$(cmake_build) build-test -j $(jobs) --target screen_pictures
	@build-test/screen_pictures docs/screens

# The samples of one small run in docs/samples/, as the build wrote them.
samples: build
	@rm -rf docs/samples && cp -R build/samples docs/samples

# The Windows console edition, cross-built with mingw-w64: a static
# build-windows/tablagen.exe and the zip for Windows users beside it.
windows: packages
	@cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@$(cmake_build) build-windows -j $(jobs) --target windows-zip
	@ls "$$PWD"/build-windows/tablagen-*-windows-x86_64.zip

# The Windows edition under Wine: its unit tests, whole dialogues in tmux
# against the Linux edition's screens, and scripted runs against its files
# (scripts/windows_test.sh).
windows-test: build packages
	@cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release -DTABLAGEN_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@$(cmake_build) build-windows -j $(jobs)
	@bash scripts/windows_test.sh

# A scripted run with merge, the Windows edition under Wine against the
# Linux edition, taking turns: RUNS runs of each (bench/windows_whole_run.sh).
windows-bench: build windows
	@bash bench/windows_whole_run.sh $(or $(N),655359) 1000 $(or $(RUNS),5)

format: packages
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# Installs under PREFIX and leaves there the list of what it put there, which
# `make uninstall` (for the same PREFIX) removes, with no build folder needed.
install: build
	@sh scripts/install.sh install build "$(PREFIX)"

uninstall:
	@sh scripts/install.sh uninstall "$(PREFIX)"

deb: build
	@cd build && cpack -G DEB >/dev/null && ls "$$PWD"/tablagen_*.deb

clean:
	rm -rf build build-test build-asan build-bench build-fuzz build-web build-windows build-logs
