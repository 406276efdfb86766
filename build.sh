#!/usr/bin/env bash
# Quorix set-up, build, run and test. Run as root on Debian 12:
#   ./build.sh run    install what is missing, build and start the program
#                     against the simulated device (app/run-with-sim.sh)
#   ./build.sh test   install what is missing, build and run every test, then
#                     build the Debian package and check it installed
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
JOBS=$(nproc)

PACKAGES=(build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
  libhidapi-dev libudev-dev libgtest-dev libgmock-dev
  fonts-liberation2 fonts-wqy-zenhei iputils-ping locales
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream man-db groff-base lintian
  qt6-translations-l10n)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# What later runs on this machine reuse, in the user's cache folder
# (QUORIX_CACHE_DIR overrides it): the compiler cache (unless CCACHE_DIR names
# another) and the fuzz corpora.
CACHE_ROOT="${QUORIX_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorix}"
export CCACHE_DIR="${CCACHE_DIR:-$CACHE_ROOT/ccache}"
# Any clone, in any folder, hits what another one compiled: the cache sees the
# paths under the clone's root as relative ones and leaves the compile folder
# out of its key (no compile takes an absolute path of the clone otherwise:
# see cmake/QxBatches.cmake; the file prefix maps of CMakeLists.txt, which do,
# are hashed without their values). The debug information names no folder. A
# value the user set wins.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

configure() { # configure <dir> <cmake args...>
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}

run_tests() {
  # Fuzzing with libFuzzer (clang), each target for a bounded time and memory,
  # as many at once as there are cores: the reply assembler, the device-address
  # text, the numeric edit's display types, the firmware update file's parser
  # and builders, the grid's text parsers, the PC preset file loads and the
  # settings file.
  configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DQX_SANITIZE=address \
    -DQX_CORE_ONLY=ON -DQX_BUILD_TESTS=OFF -DQX_FUZZ=ON -DQX_FUZZ_CORPUS_DIR="$CACHE_ROOT/fuzz"
  cmake --build build/fuzz -j "$JOBS" --target fuzz_reply_run fuzz_address_run fuzz_numedit_run \
    fuzz_update_file_run fuzz_grid_text_run fuzz_presets_run fuzz_settings_file_run
  # ASan + UBSan: every test.
  configure build/asan -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=address
  cmake --build build/asan -j "$JOBS"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # One ctest test per test suite, whose tests run in one process.
  ctest --test-dir build/asan -j "$JOBS" --output-on-failure --timeout 300
  # TSan: the layers whose code runs on or is shared with worker threads, and
  # the app tests that run worker threads (their test suites end in "OnThreads").
  # Only the test programs these stages run are built (the label pattern takes
  # linkui in too).
  configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=thread -DQX_CORE_ONLY=OFF
  cmake --build build/tsan -j "$JOBS" --target qx_tests_platform qx_tests_model qx_tests_link qx_tests_linkui \
    qx_tests_controls qx_tests_app
  export TSAN_OPTIONS="suppressions=$ROOT/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
  ctest --test-dir build/tsan -j "$JOBS" --output-on-failure --timeout 300 -L 'platform|model|link|controls'
  # With them the whole tuning run and the soak under faults, on the real I/O thread.
  ctest --test-dir build/tsan -j "$JOBS" --output-on-failure --timeout 300 -L app -R 'OnThreads$|^TuningRun$'
}

# The Debian package, built from the release tree the run command uses (the
# program, quorix-sim and the icon only), unpacked into a temporary root and
# checked there: files, validators, man page, and the installed program's grab.
check_package() {
  configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF
  cmake --build build/release -j "$JOBS" --target quorix quorix-sim qx_icons
  tests/package/check-package.sh build/release
}

run_program() {
  configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF
  cmake --build build/release -j "$JOBS" --target quorix quorix-sim
  exec app/run-with-sim.sh build/release "$@"
}

cmd=${1:-}
shift || true
case "$cmd" in
  run)  install_packages; run_program "$@" ;;
  test) install_packages; run_tests; check_package ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
