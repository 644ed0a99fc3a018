# Thin wrapper over the CMake builds, each a preset of CMakePresets.json.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
# make install PREFIX=DIR [DESTDIR=STAGE]
PREFIX := /usr/local
# make run GRAMMAR=FILE: a Shift-JIS data file or a UTF-8 source.
GRAMMAR :=

.PHONY: all configure runnable run run-sjis test install package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset default -B $(BUILD)

# Only what playing needs (the program, the viewer, natterix and the
# Shift-JIS grammar), without a word while it builds: the output goes to a
# log, shown when the build fails.
RUN_LOG = $(BUILD)/make-run.log
runnable:
	@mkdir -p $(BUILD)
	@test -f $(BUILD)/CMakeCache.txt || echo "Building velmoran in $(BUILD)/ (log: $(RUN_LOG))"
	@{ test -f $(BUILD)/CMakeCache.txt || cmake --preset default -B $(BUILD); } >$(RUN_LOG) 2>&1 && \
	  cmake --build $(BUILD) --target runnable $(if $(GRAMMAR),natterix) -j $(JOBS) >>$(RUN_LOG) 2>&1 || \
	  { cat $(RUN_LOG); echo "make: the build failed; its output is above and in $(RUN_LOG)"; exit 1; }

# Through the launcher of the build directory, with the grammar just built
# unless GRAMMAR names another: converted to UTF-8 for a modern terminal...
PLAYED = $(if $(GRAMMAR),--grammar "$(GRAMMAR)",--shipped-grammar)
run: runnable
	@$(BUILD)/launcher/velmoran --utf8 $(PLAYED)

# ...or unchanged, for a terminal that shows Shift-JIS.
run-sjis: runnable
	@$(BUILD)/launcher/velmoran --sjis $(PLAYED)

# The tests need GoogleTest; look for it again, as it may have come since
# the build was configured.
HAVE_GOOGLETEST = grep -q '^VELMORAN_HAVE_GOOGLETEST:INTERNAL=ON$$' $(BUILD)/CMakeCache.txt
test: configure
	@$(HAVE_GOOGLETEST) || cmake $(BUILD) >/dev/null
	@$(HAVE_GOOGLETEST) || \
	  { echo "make test: GoogleTest is not installed, so no test was built: apt-get install libgtest-dev"; exit 1; }
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The launcher, natterix and sjisview in PREFIX/bin, the program in
# PREFIX/libexec/velmoran, the grammar in PREFIX/share/velmoran, the manual
# pages and the copyright; DESTDIR stages it all elsewhere.
install: configure
	@cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" $(BUILD) >/dev/null
	cmake --build $(BUILD) --target installable -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The Debian package, built in a directory of its own with Debian's
# compiler flags (every hardening) and the games layout, then left in
# $(BUILD)/ and tried out from its extracted contents.
PACKAGE_BUILD := build-package
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	@test -f $(PACKAGE_BUILD)/CMakeCache.txt || \
	  CXXFLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  LDFLAGS="$$($(DEB_FLAGS) LDFLAGS)" cmake --preset package -B $(PACKAGE_BUILD)
	cmake --build $(PACKAGE_BUILD) --target installable -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	@mkdir -p $(BUILD)
	cp $(PACKAGE_BUILD)/velmoran_*.deb $(BUILD)/
	bash packaging/test_package.sh $(BUILD)/$$(cd $(PACKAGE_BUILD) && ls velmoran_*.deb)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) build-web web/test/node_modules

# The benchmarks (Google Benchmark), then the whole-process comparison with
# the floors of the machine; both tables are also kept in $(BUILD)/bench/.
.PHONY: bench
bench: all
	@test -x $(BUILD)/bench/velmoran_bench || \
	  { echo "bench: no benchmarks built; install libbenchmark-dev, then rm $(BUILD)/CMakeCache.txt"; exit 1; }
	$(BUILD)/bench/velmoran_bench --benchmark_min_time=0.2 \
	  --benchmark_out=$(BUILD)/bench/benchmarks.txt --benchmark_out_format=console
	bench/compare.sh $(BUILD) >$(BUILD)/bench/compare.txt
	@cat $(BUILD)/bench/compare.txt

# natterix check against the program's own load on two 151 MB grammars:
# time and peak memory, and their ratios (takes a few minutes).
.PHONY: bench-check
bench-check: all
	bench/check_scale.sh $(BUILD)

# Hostile checks, each in a build directory of its own beside build/.
SANITIZE_BUILD := build-sanitize
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS := 60
# A sanitizer report ends a process with a status that no test expects.
SANITIZE_ENV := ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86

.PHONY: sanitize-build sanitize alloc-sweep fuzz valgrind

sanitize-build:
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake --preset sanitize -B $(SANITIZE_BUILD)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Only the allocation-failure sweep, with LeakSanitizer watching every
# load that ends normally.
alloc-sweep: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -R AllocationFailure

# Every fuzz target for FUZZ_SECONDS, side by side; built with clang.
fuzz:
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S fuzz --preset fuzz -B $(FUZZ_BUILD)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# memcheck over a normal run that ends with "."; any error or any block not
# freed fails it.
valgrind: all
	cd $(BUILD) && printf '\n\nl\nx\n\n.\n' | valgrind -q --error-exitcode=99 --leak-check=full \
	  --show-leak-kinds=all --errors-for-leak-kinds=all ./velmoran >/dev/null

# The web page: the program compiled with Emscripten (Debian's emscripten)
# into $(WEB_BUILD)/, a static site, with its build's own files in
# $(WEB_BUILD)/cmake/. It takes the shipped grammar and the CP932 table from
# the native build. Skipped, with a message, where emcc is missing.
WEB_BUILD := build-web
WEB_PORT := 8000
# Debian's emcc runs its JavaScript tools with the machine's Node.js, which
# does not look in Debian's module folder on its own.
EMCC_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: web web-serve web-test

ifeq ($(shell command -v emcc 2>/dev/null),)
web web-test:
	@echo "$@: emcc not found, so no web page (apt-get install emscripten); skipped"
else
web: configure
	cmake --build $(BUILD) -j $(JOBS) --target velmoran shipped_grammar cp932_tables
	@test -f $(WEB_BUILD)/cmake/CMakeCache.txt || $(EMCC_ENV) emcmake cmake -S web -B $(WEB_BUILD)/cmake \
	  -DVELMORAN_NATIVE_BUILD=$(abspath $(BUILD)) -DVELMORAN_SITE_DIR=$(abspath $(WEB_BUILD))
	$(EMCC_ENV) cmake --build $(WEB_BUILD)/cmake -j $(JOBS)

# The page in headless Chromium, against the native program (web/test/).
web-test: web
	@test -d web/test/node_modules || (cd web/test && npm ci --no-audit --no-fund)
	node --test web/test/page_test.js
endif

# Serves the site on this machine only.
web-serve: web
	@test -f $(WEB_BUILD)/velmoran.js || { echo "web-serve: no site in $(WEB_BUILD)/ to serve"; exit 1; }
	@echo "The page: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)
