# Sourced by the scripts that run sanitizer builds: how the sanitizers report, and how the
# fuzzers' build is configured (clang with libFuzzer, the core alone). Clang 16: clang 14 crashes
# on the code page literals passed to a std::string constructor.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

fuzz_build_options=(-DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARDEN_FUZZ=ON
                    -DWARDEN_GUI=OFF -DWARDEN_TESTS=OFF -DWARDEN_BENCH=OFF)
