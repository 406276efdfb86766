#!/usr/bin/env bash
# Makes the README's pictures: the program connected to the simulated device,
# once in English and once in Chinese, grabbed by the program itself.
#
#   docs/make-screenshots.sh [BUILD_DIR]
#
# BUILD_DIR (build/release by default) holds app/quorix and
# tests/sim/quorix-sim; build them first:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF
#   cmake --build build/release --target quorix quorix-sim
# Each grab runs with a settings folder of its own, made here and removed
# after, so the user's settings are neither read nor written.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grab() { # grab <Language> <png>
    local settings="$work/$1"
    mkdir -p "$settings"
    printf '[DspMcu]\n%%25key=\nLanguage=%s\n' "$1" >"$settings/Quorix.ini"
    QT_QPA_PLATFORM=offscreen QUORIX_SETTINGS_DIR="$settings" QUORIX_NO_USB=1 QUORIX_LOOPBACK_ONLY=1 \
        app/run-with-sim.sh "$build" --exit-after-read 60000 --grab "$work/$1.png"
    mv "$work/$1.png" "$2"
    echo "wrote $2"
}

grab English docs/quorix-en.png
grab Chinese docs/quorix-cn.png
