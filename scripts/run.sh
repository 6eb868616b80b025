#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo. Needs no display,
# sound card or JACK server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" release
exec "$here/build/release/examples/headless-demo" "$@"
