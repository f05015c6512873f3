#!/usr/bin/env bash
# Runs every fuzz target of the host build for a longer time (first argument,
# seconds per target, default 600), growing the corpora in the host build
# folder that ./test.sh's short runs start from.
set -euo pipefail
cd "$(dirname "$0")/.."
TAMRIK_FUZZ_SECONDS=${1:-600} exec ./scripts/host-tests.sh
