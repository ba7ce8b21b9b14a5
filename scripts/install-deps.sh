#!/usr/bin/env bash
# Installs, with apt-get, only the build tools and libraries this machine lacks.
set -euo pipefail

missing=()
need_cmd() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_file() { [ -e "$1" ] || missing+=("$2"); }
need_glob() { compgen -G "$1" >/dev/null || missing+=("$2"); }

need_cmd cmake cmake
need_cmd g++ g++
need_cmd ninja ninja-build
need_cmd npm npm
need_cmd openssl openssl
need_cmd patch patch
need_cmd tar tar
need_cmd clang-format clang-format
need_cmd git git
need_file /usr/include/gtest/gtest.h libgtest-dev
need_file /usr/include/benchmark/benchmark.h libbenchmark-dev
# The fuzz targets: clang with its libFuzzer runtime.
need_cmd clang++ clang
need_glob '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' libclang-rt-dev

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt_get=(sudo apt-get)
else
  echo "Missing packages (${missing[*]}) and no way to install them as $(id -un)." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
