# Thin calls of the CMake presets of CMakePresets.json: configure a preset's
# build directory (a moment once it is done), build it, test it. What is
# here is only what a preset cannot say: quiet steps, the install prefix,
# Debian's compiler flags, the runs of the hostile checks and of the page.
JOBS := $(shell nproc 2>/dev/null || echo 2)
# make install PREFIX=DIR [DESTDIR=STAGE]
PREFIX := /usr/local
# make run GRAMMAR=FILE: a Shift-JIS data file or a UTF-8 source; make web
# GRAMMAR=FILE: the one-file page with it as its shipped grammar.
GRAMMAR :=

# The presets' build directories, as CMakePresets.json names them.
DEFAULT_BUILD := build
SANITIZE_BUILD := build-sanitize
PACKAGE_BUILD := build-package
FUZZ_BUILD := build-fuzz
WEB_BUILD := build-web
# make test-makefiles: the default preset's build, made with CMake's
# default generator instead of Ninja.
MAKEFILES_BUILD := build-makefiles
# make run BUILD=DIR plays a build directory that is already configured,
# another preset's (the tests play their own).
BUILD := $(DEFAULT_BUILD)

# A step whose output goes to a log, shown only when it fails.
QUIETLY := bash scripts/quietly.sh

.PHONY: all configure runnable run run-sjis test test-makefiles install package clean deps

all: configure
	cmake --build --preset default -j $(JOBS)

configure:
	cmake --preset default

# Only what playing needs (the program, the viewer and the Shift-JIS
# grammar; natterix too for GRAMMAR, which the launcher converts with it),
# without a word while it builds.
RUN_LOG = $(BUILD)/make-run.log
runnable:
	@test -d $(BUILD) || echo "Building velmoran in $(BUILD)/ (log: $(RUN_LOG))"
	@mkdir -p $(BUILD) && : >$(RUN_LOG)
ifeq ($(BUILD),$(DEFAULT_BUILD))
	@$(QUIETLY) build $(RUN_LOG) cmake --preset default
	@$(QUIETLY) build $(RUN_LOG) cmake --build --preset $(if $(GRAMMAR),run-grammar,run) -j $(JOBS)
else
	@$(QUIETLY) build $(RUN_LOG) cmake --build $(BUILD) --target runnable $(if $(GRAMMAR),natterix) -j $(JOBS)
endif

# Through the launcher of the build directory, with the grammar just built
# even when the player has one of their own, unless GRAMMAR names another:
# converted to UTF-8 for a modern terminal...
PLAYED = $(if $(GRAMMAR),--grammar "$(GRAMMAR)",--shipped-grammar)
run: runnable
	@$(BUILD)/launcher/velmoran --utf8 $(PLAYED)

# ...or unchanged, for a terminal that shows Shift-JIS.
run-sjis: runnable
	@$(BUILD)/launcher/velmoran --sjis $(PLAYED)

# Everything, then every test through CTest, with one line for the build
# and CTest's summary; the whole output is in the log, and what explains a
# failure is shown when one happens. Without GoogleTest the run fails with
# a test that names the package.
TEST_LOG = $(DEFAULT_BUILD)/make-test.log
test:
	@mkdir -p $(DEFAULT_BUILD) && : >$(TEST_LOG)
	@echo "Building everything and running every test in $(DEFAULT_BUILD)/ (log: $(TEST_LOG))"
	@$(QUIETLY) build $(TEST_LOG) cmake --preset default
	@$(QUIETLY) build $(TEST_LOG) cmake --build --preset default -j $(JOBS)
	@$(QUIETLY) test $(TEST_LOG) ctest --preset default -j $(JOBS)

# The same build and tests with Unix Makefiles, the generator CMake picks
# by default and Debian's debhelper uses, in a directory of its own: the
# build may not rely on what only Ninja sees. As quiet as make test.
MAKEFILES_LOG = $(MAKEFILES_BUILD)/make-test.log
test-makefiles:
	@mkdir -p $(MAKEFILES_BUILD) && : >$(MAKEFILES_LOG)
	@echo "Building everything with Unix Makefiles and running every test in $(MAKEFILES_BUILD)/ (log: $(MAKEFILES_LOG))"
	@$(QUIETLY) build $(MAKEFILES_LOG) cmake -S . -B $(MAKEFILES_BUILD) -G "Unix Makefiles"
	@$(QUIETLY) build $(MAKEFILES_LOG) cmake --build $(MAKEFILES_BUILD) -j $(JOBS)
	@$(QUIETLY) test $(MAKEFILES_LOG) ctest --test-dir $(MAKEFILES_BUILD) -j $(JOBS)

# The launcher, natterix and sjisview in PREFIX/bin, the program in
# PREFIX/libexec/velmoran, the grammar in PREFIX/share/velmoran, the manual
# pages and the copyright; DESTDIR stages it all elsewhere. The prefix is
# configured, as the manual pages name the installed paths. The programs
# are stripped, as the package's are. Quiet as make run: one line, the
# rest in the log. What was installed, DESTDIR included, is added to
# INSTALLED, for make uninstall.
INSTALL_LOG = $(DEFAULT_BUILD)/make-install.log
INSTALLED = $(DEFAULT_BUILD)/installed-files.txt
install:
	@mkdir -p $(DEFAULT_BUILD) && : >$(INSTALL_LOG)
	@echo "Installing velmoran into $(DESTDIR)$(PREFIX) (log: $(INSTALL_LOG))"
	@$(QUIETLY) build $(INSTALL_LOG) cmake --preset default -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	@$(QUIETLY) build $(INSTALL_LOG) cmake --build --preset install -j $(JOBS)
	@DESTDIR="$(DESTDIR)" $(QUIETLY) build $(INSTALL_LOG) cmake --install $(DEFAULT_BUILD) --strip
	@bash scripts/installed_files.sh record $(DEFAULT_BUILD)/install_manifest.txt "$(DESTDIR)" $(INSTALLED)

# Removes every file that make install put there, and the directories of
# velmoran's own that it leaves empty.
uninstall:
	@bash scripts/installed_files.sh remove $(INSTALLED)

# The Debian package, built in a directory of its own with Debian's
# compiler flags (every hardening, taken when the directory is first
# configured) and the games layout, then left in build/ and tried out from
# its extracted contents.
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package:
	CXXFLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" LDFLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cpack --preset package
	@mkdir -p $(DEFAULT_BUILD)
	cp $(PACKAGE_BUILD)/velmoran_*.deb $(DEFAULT_BUILD)/
	bash packaging/test_package.sh $(DEFAULT_BUILD)/$$(cd $(PACKAGE_BUILD) && ls velmoran_*.deb)

clean:
	rm -rf $(DEFAULT_BUILD) $(MAKEFILES_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)

# What docs/development.md lists, installed with apt-get where it is missing.
deps:
	@bash scripts/deps.sh

# Sessions on one machine: 200 callers of velmoran serve at 2400 bps on
# loopback, the memory and processor time of a session (not part of CI).
.PHONY: bench-serve
bench-serve: all
	python3 bench/serve_bench.py $(DEFAULT_BUILD)

# The benchmarks (Google Benchmark), then the whole-process comparison with
# the floors of the machine; both tables are also kept in build/bench/.
.PHONY: bench
bench: all
	@test -x $(DEFAULT_BUILD)/bench/velmoran_bench || \
	  { echo "bench: no benchmarks built; install libbenchmark-dev, then make bench again"; exit 1; }
	$(DEFAULT_BUILD)/bench/velmoran_bench --benchmark_min_time=0.2 \
	  --benchmark_out=$(DEFAULT_BUILD)/bench/benchmarks.txt --benchmark_out_format=console
	bench/compare.sh $(DEFAULT_BUILD) >$(DEFAULT_BUILD)/bench/compare.txt
	@cat $(DEFAULT_BUILD)/bench/compare.txt

# natterix check against the program's own load on two 151 MB grammars:
# time and peak memory, and their ratios (takes a few minutes).
.PHONY: bench-check
bench-check: all
	bench/check_scale.sh $(DEFAULT_BUILD)

# Hostile checks, each in a build directory of its own beside build/.
FUZZ_SECONDS := 60

.PHONY: sanitize-build sanitize alloc-sweep fuzz valgrind

SANITIZE_LOG = $(SANITIZE_BUILD)/make-sanitize.log
sanitize-build:
	@mkdir -p $(SANITIZE_BUILD) && : >$(SANITIZE_LOG)
	@echo "Building everything under the sanitizers in $(SANITIZE_BUILD)/ (log: $(SANITIZE_LOG))"
	@$(QUIETLY) build $(SANITIZE_LOG) cmake --preset sanitize
	@$(QUIETLY) build $(SANITIZE_LOG) cmake --build --preset sanitize -j $(JOBS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (the test preset sets their options).
sanitize: sanitize-build
	@$(QUIETLY) test $(SANITIZE_LOG) ctest --preset sanitize -j $(JOBS)

# Only the allocation-failure sweep, with LeakSanitizer watching every
# load that ends normally.
alloc-sweep: sanitize-build
	@$(QUIETLY) test $(SANITIZE_LOG) ctest --preset alloc-sweep

# Every fuzz target for FUZZ_SECONDS, side by side; built with clang.
fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# memcheck over a normal run that ends with "."; any error or any block not
# freed fails it.
valgrind: configure
	cmake --build --preset run -j $(JOBS)
	cd $(DEFAULT_BUILD) && printf '\n\nl\nx\n\n.\n' | valgrind -q --error-exitcode=99 --leak-check=full \
	  --show-leak-kinds=all --errors-for-leak-kinds=all ./velmoran >/dev/null

# The web page: the program compiled with Emscripten (Debian's emscripten)
# into build-web/, a static site, with its build's own files in
# build-web/cmake/. It takes the program, the shipped grammar and the CP932
# tables from build/. Skipped, with a message, where emcc is missing.
WEB_PORT := 8000

.PHONY: web web-serve web-test

# The packages of the page's tests and checks (web/test/package.json and
# its lock file), among the web build's own files, as the site's are: the
# source tree keeps no node_modules. Installed again when the lock file is
# newer.
WEB_TEST_NPM := $(WEB_BUILD)/cmake/npm-test
WEB_TEST_MODULES := $(WEB_TEST_NPM)/node_modules
$(WEB_TEST_MODULES)/.package-lock.json: web/test/package.json web/test/package-lock.json
	@mkdir -p $(WEB_TEST_NPM)
	cp web/test/package.json web/test/package-lock.json $(WEB_TEST_NPM)/
	cd $(WEB_TEST_NPM) && npm ci --no-audit --no-fund

# The page's JavaScript as Prettier formats it (web/.prettierrc.json) and
# clean by ESLint's rules (web/eslint.config.cjs), as .clang-format is for
# the C++; make format-web formats it so. Neither needs Emscripten.
WEB_JS := 'web/**/*.js' 'web/**/*.cjs'
.PHONY: lint-web format-web
lint-web: $(WEB_TEST_MODULES)/.package-lock.json
	$(WEB_TEST_MODULES)/.bin/prettier --check $(WEB_JS)
	cd web && NODE_PATH=../$(WEB_TEST_MODULES) ../$(WEB_TEST_MODULES)/.bin/eslint --config eslint.config.cjs .

format-web: $(WEB_TEST_MODULES)/.package-lock.json
	$(WEB_TEST_MODULES)/.bin/prettier --write --log-level=warn $(WEB_JS)

ifeq ($(shell command -v emcc 2>/dev/null),)
web web-test web-serve:
	@echo "$@: emcc not found, so no web page (apt-get install emscripten); skipped"
else
WEB_LOG = $(DEFAULT_BUILD)/make-web.log
web:
	@mkdir -p $(DEFAULT_BUILD) && : >$(WEB_LOG)
	@echo "Building the web page in $(WEB_BUILD)/ (log: $(WEB_LOG))"
	@$(QUIETLY) build $(WEB_LOG) cmake --preset default
	@$(QUIETLY) build $(WEB_LOG) cmake --build --preset web-inputs -j $(JOBS)
	@$(QUIETLY) build $(WEB_LOG) cmake --preset web -DWEB_PAGE_GRAMMAR="$(GRAMMAR)"
	@$(QUIETLY) build $(WEB_LOG) cmake --build --preset web -j $(JOBS)

# The page in headless Chromium, against the native program (web/test/).
# A few test files at a time, each with a browser of its own: node would
# start one per core, and on a busy machine their waits then time out.
WEB_TEST_FILES := 4
web-test: web $(WEB_TEST_MODULES)/.package-lock.json
	NODE_PATH=$(WEB_TEST_MODULES) node --test --test-concurrency=$(WEB_TEST_FILES) web/test/page_test.js web/test/studio_test.js web/test/page_parts_test.js web/test/page_edges_test.js web/test/page_phone_test.js web/test/link_test.js web/test/attract_test.js web/test/picture_test.js web/test/import_test.js web/test/one_file_test.js

# Serves the site on this machine only.
web-serve: web
	@python3 scripts/serve_site.py $(WEB_BUILD) $(WEB_PORT)
endif
