#!/usr/bin/env bash
# Runs quorix against the simulated device: quorix-sim on 127.0.0.1 (a free
# port), then the program with QUORIX_DEVICE pointing at it. However the
# program ends, the simulator is stopped and waited for; the script exits with
# the program's status.
#
#   app/run-with-sim.sh BUILD_DIR [quorix arguments...]
#
# BUILD_DIR holds app/quorix and tests/sim/quorix-sim. USB discovery stays on
# (unless QUORIX_NO_USB=1): a device plugged in still wins at start, and the
# simulated one serves when there is none.
set -uo pipefail

if (($# < 1)); then
    echo "usage: $0 BUILD_DIR [quorix arguments...]" >&2
    exit 2
fi
build=$1
shift
program="$build/app/quorix"
simulator="$build/tests/sim/quorix-sim"

sim_pid=
program_pid=
stop_all() {
    if [[ -n $program_pid ]]; then
        kill -TERM "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
        program_pid=
    fi
    if [[ -n $sim_pid ]]; then
        kill -TERM "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
        sim_pid=
    fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The simulator says where it listens on its first line.
coproc SIM { exec "$simulator"; }
sim_pid=$SIM_PID
line=
if ! read -r -t 10 line <&"${SIM[0]}" || [[ $line != "listening 127.0.0.1:"* ]]; then
    echo "run-with-sim: the simulator did not start listening within 10 s" >&2
    exit 1
fi
port=${line##*:}
echo "run-with-sim: simulated device on 127.0.0.1:$port" >&2

QUORIX_DEVICE="127.0.0.1:$port" "$program" "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=
exit "$status"
