#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds, then either runs the
# tests ("test", then again in a sanitizer build) or starts Quorvane ("run").
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-test}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ "${QUORVANE_SKIP_INSTALL:-0}" != 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  # shellcheck disable=SC2046
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends $(grep -v '^#' tools/debian-packages.txt)
fi

if [ "$mode" = test ]; then
  # Every #include against the layer table, before the build spends its time.
  python3 tools/check-layers.py
  # Every C++ file as .clang-format says.
  bash tools/check-format.sh
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"

case "$mode" in
  test)
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
    # The same tests once more in a second build under AddressSanitizer and
    # UndefinedBehaviorSanitizer (the benchmarks are left out of it). Any report,
    # leaks included, ends the program that meets it, the test programs and the
    # programs they start alike, with an exit code of its own (23), so that it is
    # not taken for a program's own exit code 1.
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON \
      -DQUORVANE_BUILD_BENCH=OFF
    cmake --build build-sanitize --parallel "$(nproc)"
    (
      cd build-sanitize
      export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=23
      export LSAN_OPTIONS="suppressions=$PWD/../tools/lsan-suppressions.txt:print_suppressions=0"
      export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=23
      QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    )
    ;;
  run)
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec build/bin/Quorvane
    else
      exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/Quorvane
    fi
    ;;
  *)
    echo "usage: $0 test|run" >&2
    exit 2
    ;;
esac
