#!/bin/bash
# Times ncrun --xnc against LinuxCNC's reference interpreter (rs274) on the
# three generated programs (raster, arcs, spiral), side by side on this
# machine, and prints lines per second (program lines over processor time,
# user plus system, so that other work on the machine counts less), their
# ratio and peak memory; then the ratio of wall times (each process from its
# start to its exit), which is what a user waits, and the load average.
# Each writes its output where nothing is kept: rs274 its canonical calls,
# ncrun its compiled file (".XNC") and its record lines, all to /dev/null,
# so that neither waits for a disk the other does not write to.
#   bench/compare_rs274.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to ./build (make_bench_programs and ncrun/ncrun are
# taken from it); RUNS (default 3) runs of each, taking turns; the fastest
# counts (by processor time, and by wall time). A second table gives each
# program's stretch, wall time over processor time, per run (median, least,
# most): on a loaded machine that is the share of a core the scheduler gave
# it, which no program decides. Times are read to the
# millisecond (bash's own clock; /usr/bin/time gives the peak memory), as
# the shortest runs take a few hundredths of a second.
# Installs nothing.
set -eu

build=${1:-build}
runs=${2:-3}
ncrun=$build/ncrun/ncrun
make=$build/bench/make_bench_programs
for tool in "$ncrun" "$make"; do
    if [ ! -x "$tool" ]; then
        echo "compare_rs274: $tool not built (cmake --build $build --target ncrun make_bench_programs)" >&2
        exit 2
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "compare_rs274: /usr/bin/time is missing; install it with: apt-get install time" >&2
    exit 2
fi
reference=$(command -v rs274 || true)
if [ -z "$reference" ]; then
    echo "compare_rs274: the reference interpreter rs274 is not installed." >&2
    echo "  It comes with Debian's linuxcnc-uspace: apt-get install linuxcnc-uspace" >&2
    echo "  Timing ncrun alone." >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make" "$work"
# Tool 1, 6 mm across; the stand-alone rs274 reads the table in inches.
printf 'T1 P1 D0.236220 Z0.000 ;6 mm cutter\n' > "$work/bench.tbl"
: > "$work/bench.var"

# time_once FILE COMMAND...: runs COMMAND once and adds "user system
# peak-KB wall" to FILE; fails when the run fails.
time_once() {
    local times=$1 clock
    shift
    TIMEFORMAT='%3U %3S %3R'
    if ! clock=$( { time /usr/bin/time -f '%M' -o "$work/time" "$@" > /dev/null 2> "$work/stderr"; } 2>&1 ); then
        echo "compare_rs274: failed: $*" >&2
        cat "$work/stderr" >&2
        return 1
    fi
    set -- $clock
    echo "$1 $2 $(tail -n 1 "$work/time") $3" >> "$times"
}

# best FILE: "cpu-seconds peak-KB wall-seconds": the processor time and
# memory of the run fastest by processor time, and the shortest wall time.
best() {
    awk '{ cpu = $1 + $2
           if (NR == 1 || cpu < bestCpu) { bestCpu = cpu; kb = $3 }
           if (NR == 1 || $4 < wall) wall = $4 }
         END { printf "%.3f %s %s\n", bestCpu, kb, wall }' "$1"
}

# stretch FILE: "median least most" of wall over processor time, per run
# (a processor time read as 0 counts as 1 ms).
stretch() {
    awk '{ cpu = $1 + $2; print $4 / (cpu > 0 ? cpu : 0.001) }' "$1" | sort -g |
        awk '{ v[NR] = $1 }
             END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                   printf "%.2f %.2f %.2f\n", m, v[1], v[NR] }'
}

# rate LINES SECONDS: lines per second (a time read as 0 counts as 5 ms).
rate() {
    awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / (t > 0 ? t : 0.005) }'
}

echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-7s %8s  %12s %8s  %12s %8s  %6s  %7s %7s  %6s\n' shape lines "ncrun l/s" "ncrun KB" \
    "rs274 l/s" "rs274 KB" ratio "ncrun s" "rs274 s" "wall"
status=0
stretches=""
for shape in raster arcs spiral; do
    program=$work/$shape.fnc
    lines=$(wc -l < "$program")
    # The two take turns, so that a change of the machine's load meets both.
    : > "$work/ours"
    : > "$work/theirs"
    i=0
    failed=0
    while [ $i -lt "$runs" ]; do
        time_once "$work/ours" "$ncrun" --xnc /dev/null "$program" || { failed=1; break; }
        if [ -n "$reference" ]; then
            time_once "$work/theirs" "$reference" -g -t "$work/bench.tbl" -v "$work/bench.var" \
                "$program" /dev/null || { failed=1; break; }
        fi
        i=$((i + 1))
    done
    if [ $failed -ne 0 ]; then
        status=1
        continue
    fi
    theirs=-
    if [ -n "$reference" ]; then
        theirs=$(stretch "$work/theirs")
    fi
    stretches+=$(printf '%-7s  %-16s  %-16s' "$shape" "$(stretch "$work/ours")" "$theirs")$'\n'
    set -- $(best "$work/ours")
    ourRate=$(rate "$lines" "$1")
    ourKB=$2
    ourWall=$3
    if [ -n "$reference" ]; then
        set -- $(best "$work/theirs")
        theirRate=$(rate "$lines" "$1")
        ratio=$(awk -v a="$ourRate" -v b="$theirRate" 'BEGIN { printf "%.2f", a / b }')
        wallRatio=$(awk -v a="$ourWall" -v b="$3" 'BEGIN { printf "%.2f", b / (a > 0 ? a : 0.005) }')
        printf '%-7s %8s  %12s %8s  %12s %8s  %6s  %7s %7s  %6s\n' "$shape" "$lines" "$ourRate" \
            "$ourKB" "$theirRate" "$2" "$ratio" "$ourWall" "$3" "$wallRatio"
    else
        printf '%-7s %8s  %12s %8s  %12s %8s  %6s  %7s %7s  %6s\n' "$shape" "$lines" "$ourRate" \
            "$ourKB" - - - "$ourWall" - -
    fi
done
if [ -n "$stretches" ]; then
    echo "wall over processor time, per run (median least most):"
    printf '%-7s  %-16s  %-16s\n' shape ncrun rs274
    printf '%s' "$stretches"
fi
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
exit $status
