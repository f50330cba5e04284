# Sourced by fuzz.sh and sanitize.sh: the sanitizer build they share, with
# clang, the address and undefined-behaviour sanitizers and libFuzzer's
# coverage, in build-san/ (ASAN_BUILD_DIR sets another folder). -O1 keeps the
# build and the runs quick while the reports stay exact; -g1 gives the
# reports their file and line.
SANITIZER_BUILD=${ASAN_BUILD_DIR:-build-san}
configure_sanitizer_build() {
    if [ ! -f "$SANITIZER_BUILD/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$SANITIZER_BUILD" -G Ninja -DORV_SANITIZE=ON \
            -DORV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
    fi
}
