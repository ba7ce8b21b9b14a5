#!/usr/bin/env bash
# Builds the server, its tools and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test; then builds the fuzz targets
# with clang and runs each for ORVX_FUZZ_SECONDS (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Every C and C++ file of ours is kept as .clang-format lays it out.
git ls-files -z '*.c' '*.cc' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

build_dir=${ORVX_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVX_SANITIZE=ON
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600

# The fuzz targets need clang, so they get a build folder of their own; the
# RakNet tarball already fetched and checked above is reused.
fuzz_dir=${ORVX_FUZZ_BUILD_DIR:-build-fuzz}
fuzz_seconds=${ORVX_FUZZ_SECONDS:-60}
tarball="$build_dir/_deps/raknet/raknet-native-1.2.3.tgz"
if [ -f "$tarball" ] && [ ! -f "$fuzz_dir/_deps/raknet/raknet-native-1.2.3.tgz" ]; then
  mkdir -p "$fuzz_dir/_deps/raknet"
  cp "$tarball" "$fuzz_dir/_deps/raknet/"
fi
cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DORVX_SANITIZE=ON -DORVX_FUZZ=ON -DORVX_BUILD_BENCH=OFF \
  -DORVX_FUZZ_SECONDS="$fuzz_seconds"
cmake --build "$fuzz_dir" -j "$jobs" --target orvx_fuzzers
ctest --test-dir "$fuzz_dir" -L fuzz --output-on-failure -j "$jobs"
