# The two set-up commands of the README; `test-asan` is the sanitizer pass CI adds; `bench`
# builds and runs the benchmarks in a Release build of their own (never part of `test`).
JOBS := $(shell nproc)
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: test test-asan bench deps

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

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench -j $(JOBS) --target signal_primitives_bench
	./build-bench/signal/primitives/bench/signal_primitives_bench $(BENCH_ARGS)
	cmake --build build-bench -j $(JOBS) --target signal_dsp_bench && ./build-bench/signal/dsp/bench/signal_dsp_bench
	cmake --build build-bench -j $(JOBS) --target foundation_system_bench && ./build-bench/foundation/system/bench/foundation_system_bench $(BENCH_ARGS)
	cmake --build build-bench -j $(JOBS) --target audioengine_kernels_bench
	./build-bench/audioengine/kernels/bench/audioengine_kernels_bench
	cmake --build build-bench -j $(JOBS) --target foundation_base_bench
	./build-bench/foundation/base/foundation_base_bench
	cmake --build build-bench -j $(JOBS) --target devices_audio_bench && ./build-bench/devices/audio/devices_audio_bench
