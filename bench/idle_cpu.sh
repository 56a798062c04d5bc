#!/bin/bash
# CPU use of the real program while it sits waiting for input: started in the window host
# (SDL's dummy video driver, or a virtual X server with "xvfb"), left alone for a few
# seconds, its CPU time read from /proc/PID/stat, then ended with SIGTERM.
#
#   idle_cpu.sh PROGRAM [DRAWING] [SECONDS] [dummy|xvfb] [mouse|digitizer|tablet]
#
# With a drawing the program opens it in the viewer; with "-" (or "") it waits in the file
# manager's directory level (on an empty drive). The pointing device is the kit's mouse, our
# emulated ADI digitizer, or a tablet at rest on COM1: a pty answered by the program that
# IDLE_TABLET names (bench/idle_tablet, built beside the benchmarks).
# Prints one line: where it sat, the seconds measured, CPU seconds and CPU % of wall time.
set -u

program=${1:?usage: idle_cpu.sh PROGRAM [DRAWING] [SECONDS] [dummy|xvfb] [mouse|digitizer|tablet]}
program=$(realpath "$program") || exit 1
drawing=${2:-}
[ "$drawing" = "-" ] && drawing=""
seconds=${3:-5}
driver=${4:-dummy}
pointer=${5:-mouse}
settle=1.5  # start-up and the first picture are not idling

work=$(mktemp -d "${TMPDIR:-/tmp}/virda-idle.XXXXXX")
pid=""
wrapper=""
tablet_pid=""
cleanup() {
    # Only the processes this script started.
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && { echo "idle_cpu: no exit after SIGTERM, killing $pid" >&2; kill -KILL "$pid" 2>/dev/null; }
    fi
    if [ -n "$wrapper" ]; then wait "$wrapper" 2>/dev/null; fi
    if [ -n "$tablet_pid" ]; then
        exec 7>&-
        wait "$tablet_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/c" "$work/home"
# The default settings, so the program starts instead of entering its configuration menu.
# The default settings, with the pointer kind at offset 6.
case "$pointer" in
mouse) kind='\000' ;;
digitizer) kind='\001' ;;
tablet) kind='\002' ;;
*)
    echo "idle_cpu: the pointer is mouse, digitizer or tablet" >&2
    exit 2
    ;;
esac
printf "\\000\\000\\002\\000\\000\\000${kind}\\000\\000\\000\\000\\000\\001\\172\\000\\167\\200\\000\\000\\001\\000" \
    > "$work/home/VIRDADEV.CFG"
args=()
where="file manager"
if [ -n "$drawing" ]; then
    cp "$drawing" "$work/c/IDLE.DWG" || exit 1
    args=(IDLE.DWG)
    where="viewer ($(basename "$drawing"))"
fi

export VIRDA_HOST=sdl VIRDA_DRIVES="C=$work/c" VIRDA_HOME="$work/home" VIRDA_RESIDENT=none
where="$where, $pointer"
if [ "$pointer" = digitizer ]; then
    export VIRDA_RESIDENT=adi-digitizer@79
elif [ "$pointer" = tablet ]; then
    [ -x "${IDLE_TABLET:-}" ] || { echo "idle_cpu: IDLE_TABLET names no tablet program" >&2; exit 1; }
    # The tablet runs until its standard input (our descriptor 7) closes.
    mkfifo "$work/tablet-in"
    "$IDLE_TABLET" < "$work/tablet-in" > "$work/tablet-out" 2> /dev/null &
    tablet_pid=$!
    exec 7> "$work/tablet-in"
    for _ in $(seq 50); do [ -s "$work/tablet-out" ] && break; sleep 0.1; done
    VIRDA_COM1=$(head -n 1 "$work/tablet-out")
    [ -n "$VIRDA_COM1" ] || { echo "idle_cpu: the tablet did not start" >&2; exit 1; }
    export VIRDA_COM1
fi
export SDL_AUDIODRIVER=dummy
cd "$work/c" || exit 1
case "$driver" in
dummy)
    SDL_VIDEODRIVER=dummy "$program" "${args[@]}" > "$work/out" 2> "$work/err" &
    pid=$!
    ;;
xvfb)
    command -v xvfb-run > /dev/null || { echo "idle_cpu: xvfb-run is not installed" >&2; exit 1; }
    # The program's own pid, not xvfb-run's: the wrapper shell writes it and becomes it.
    xvfb-run -a sh -c 'echo $$ > "$0"; exec "$@"' "$work/pid" "$program" "${args[@]}" \
        > "$work/out" 2> "$work/err" &
    wrapper=$!
    for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
    pid=$(cat "$work/pid" 2> /dev/null)
    [ -n "$pid" ] || { echo "idle_cpu: the program did not start under xvfb-run" >&2; exit 1; }
    ;;
*)
    echo "idle_cpu: driver is dummy or xvfb" >&2
    exit 2
    ;;
esac

# utime + stime in clock ticks; the fields after the command name, which ends at the last ")".
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$pid/stat" 2> /dev/null) || return 1
    stat=${stat##*) }
    set -- $stat
    echo $(( ${12} + ${13} ))
}
alive_or_fail() {
    if ! kill -0 "$pid" 2> /dev/null; then
        echo "idle_cpu: the program ended early; its error output:" >&2
        cat "$work/err" >&2
        pid=""
        exit 1
    fi
}

sleep "$settle"
alive_or_fail
t0=$(date +%s.%N)
c0=$(cpu_ticks) || alive_or_fail
sleep "$seconds"
c1=$(cpu_ticks) || alive_or_fail
t1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v where="$where" -v d="$driver" \
    'BEGIN { w = t1 - t0; cpu = c / hz;
             printf "idle %s, %s video: %.2f s wall, %.3f s CPU, %.1f%% CPU\n", where, d, w, cpu, 100 * cpu / w }'
