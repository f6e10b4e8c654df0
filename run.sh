#!/usr/bin/env bash
# Builds the tool and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_deps.sh --gui
scripts/build.sh
# The Nelo window reads its logo from logos/ below the working directory.
cd build
exec ./brisalon "$@"
