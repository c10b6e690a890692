# SPDX-License-Identifier: MIT
# Shared start of the scripts that run the Windows program under Wine:
# sourced, not run, once windows, samples and work are set. Wine is
# $QUORVEL_WINE (default wine64); exit 77 (skip) when the samples or Wine are
# missing, unless QUORVEL_REQUIRE_SAMPLES / QUORVEL_REQUIRE_WINE. Leaves an
# empty work folder, and fail, which counts in failures.
wine=${QUORVEL_WINE:-wine64}

skip() {
  echo "SKIP: $1"
  if [[ -n "${QUORVEL_REQUIRE_WINE:-}" || ( "$2" == samples && -n "${QUORVEL_REQUIRE_SAMPLES:-}" ) ]]; then exit 1; fi
  exit 77
}
[[ -d "$samples" ]] || skip "no sample files in $samples" samples
command -v "$wine" > /dev/null || skip "no Wine ($wine) to run $windows" wine

rm -rf "$work" && mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
