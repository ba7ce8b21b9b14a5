#!/usr/bin/env bash
# Builds the server and starts it in a ready run folder (server.cfg, plugins/,
# store/). Arguments are passed on to the server. As root, the server is run
# as the unprivileged user "nobody" from a folder that user owns.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVX_BUILD_TESTS=OFF -DORVX_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target orvx-server

if [ "$(id -u)" -eq 0 ]; then
  run_dir=${ORVX_RUN_DIR:-/var/lib/orvx-server}
else
  run_dir=${ORVX_RUN_DIR:-$repo/run}
fi
mkdir -p "$run_dir/plugins" "$run_dir/store"
install -m 0755 build/orvx-server "$run_dir/orvx-server"
if [ ! -f "$run_dir/server.cfg" ]; then
  cp scripts/server.cfg.default "$run_dir/server.cfg"
fi
cd "$run_dir"
echo "Run folder: $run_dir"

if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$run_dir"
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups ./orvx-server "$@"
fi
exec ./orvx-server "$@"
