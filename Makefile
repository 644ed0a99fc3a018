# Thin wrapper over the CMake build in build/.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure run run-sjis test clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

# The screen converted to UTF-8 by the viewer, for a modern terminal.
run: all
	@bash viewer/run.sh $(BUILD)

# The program alone, for a terminal that shows Shift-JIS.
run-sjis: all
	cd $(BUILD) && ./velmoran

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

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
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# GCC reports false maybe-uninitialized warnings inside std::regex once
# the sanitizers instrument it.
SANITIZE_FLAGS += -Wno-maybe-uninitialized
# A sanitizer report ends a process with a status that no test expects.
SANITIZE_ENV := ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86

.PHONY: sanitize-build sanitize alloc-sweep fuzz valgrind

sanitize-build:
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake -S . -B $(SANITIZE_BUILD) \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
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
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || cmake -S fuzz -B $(FUZZ_BUILD) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# memcheck over a normal run that ends with "."; any error or any block not
# freed fails it.
valgrind: all
	cd $(BUILD) && printf '\n\nl\nx\n\n.\n' | valgrind -q --error-exitcode=99 --leak-check=full \
	  --show-leak-kinds=all --errors-for-leak-kinds=all ./velmoran >/dev/null
