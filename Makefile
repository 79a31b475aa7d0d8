# The two set-up commands of the README; `test-asan` is the sanitizer pass CI adds; `bench`
# builds and runs the benchmarks in a Release build of their own (never part of `test`).
JOBS := $(shell nproc)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: test test-asan test-tsan fuzz bench deps

deps:
	@./scripts/install-deps.sh

test: deps
	cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)
	ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 600

test-asan: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DORV_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 900

# The threaded tests under ThreadSanitizer: the threaded foundation, engine and device areas whole,
# and the base library's thread, lock and update suites.
TSAN_AREAS := foundation_thread_tests foundation_dispatcher_tests foundation_messaging_tests \
  audioengine_realtime_tests audioengine_scheduling_tests audioengine_graph_tests audioengine_threads_tests \
  audioengine_base_tests \
  devices_ports_tests devices_audio_tests
TSAN_BASE_SUITES := ^(FThread|FLock|FLockObject|FRwLock|FConditionSignal|Semaphore|OneTimeProcedure|Singleton|ThreadLocalSlot|Atomics|UpdateHandler|UpdateHandlerSingleton|Timer)Test\.
TSAN_ENV := TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
test-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_FLAGS) -DORV_TSAN=ON >/dev/null
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_AREAS) foundation_base_tests
	$(TSAN_ENV) ctest --test-dir build-tsan -j $(JOBS) --output-on-failure --timeout 900 \
	  -L '^($(subst $(eval) ,|,$(TSAN_AREAS)))$$'
	$(TSAN_ENV) ctest --test-dir build-tsan -j $(JOBS) --output-on-failure --timeout 900 \
	  -L '^foundation_base_tests$$' -R '$(TSAN_BASE_SUITES)'

# The libFuzzer targets in a clang build of their own, each run FUZZ_SECONDS (all at once unless
# FUZZ_JOBS says how many); a crash, leak or timeout fails.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?=
fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DORV_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target orv_fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/run-fuzz.sh build-fuzz

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench -j $(JOBS) --target signal_primitives_bench
	./build-bench/signal/primitives/bench/signal_primitives_bench $(BENCH_ARGS)
	cmake --build build-bench -j $(JOBS) --target signal_dsp_bench && ./build-bench/signal/dsp/bench/signal_dsp_bench
	cmake --build build-bench -j $(JOBS) --target foundation_system_bench && ./build-bench/foundation/system/bench/foundation_system_bench $(BENCH_ARGS)
	cmake --build build-bench -j $(JOBS) --target foundation_registry_bench && ./build-bench/foundation/components/bench/foundation_registry_bench
	cmake --build build-bench -j $(JOBS) --target audioengine_kernels_bench
	./build-bench/audioengine/kernels/bench/audioengine_kernels_bench
	cmake --build build-bench -j $(JOBS) --target foundation_base_bench
	./build-bench/foundation/base/foundation_base_bench
	cmake --build build-bench -j $(JOBS) --target foundation_bench
	./build-bench/foundation/bench/foundation_bench $(FOUNDATION_BENCH_ARGS)
	cmake --build build-bench -j $(JOBS) --target audioengine_base_bench && ./build-bench/audioengine/base/bench/audioengine_base_bench
	cmake --build build-bench -j $(JOBS) --target audioengine_meters_bench && ./build-bench/audioengine/meters/audioengine_meters_bench
	cmake --build build-bench -j $(JOBS) --target audioengine_streams_bench && ./build-bench/audioengine/streams/bench/audioengine_streams_bench
	cmake --build build-bench -j $(JOBS) --target devices_audio_bench && ./build-bench/devices/audio/devices_audio_bench
