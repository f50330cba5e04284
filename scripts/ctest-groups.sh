#!/usr/bin/env bash
# Runs a build folder's tests with ctest in two groups at once: the tests
# labelled "*_realtime", which spend their time waiting on real lines and
# timeouts rather than on a processor, many at a time in the background; and
# the others, one per processor. Their output comes one group after the
# other; the script fails when a test of either group fails.
# Usage: scripts/ctest-groups.sh BUILD TIMEOUT LABEL [ctest arguments...]
# LABEL "core" runs the core tests only, "" every test.
set -euo pipefail
build=$1 timeout=$2 label=$3
shift 3
jobs=$(nproc)
realtime_jobs=${REALTIME_JOBS:-$((jobs * 4 > 8 ? jobs * 4 : 8))}
if [ -n "$label" ]; then
    realtime=(-L "${label}_realtime")
    others=(-L "$label" -LE realtime)
else
    realtime=(-L realtime)
    others=(-LE realtime)
fi
# The test lists are brought up to date first, by one ctest alone: two at
# once would both write a binary's list, and each could read the other's
# half-written file.
ctest --test-dir "$build" -N >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" --output-on-failure -j "$realtime_jobs" --timeout "$timeout" \
    "${realtime[@]}" "$@" >"$log" 2>&1 &
waiting=$!
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout "$timeout" "${others[@]}" "$@" ||
    status=1
wait "$waiting" || status=1
echo "-- the tests that wait on real lines and timeouts:"
cat "$log"
exit $status
