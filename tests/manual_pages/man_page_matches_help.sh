#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page against its program: every long option that --help prints is
# described in the page, no parser placeholder or unfilled field leaks into
# it, it has every section a reader looks for, roff has nothing to warn
# about, and its date is the source's.
# Usage: man_page_matches_help.sh PROGRAM PAGE EXPECTED_DATE
set -u
program=$1 page=$2 expected_date=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

help=$("$program" --help) || fail "$program --help exited with $?"
# The page's text as a reader sees it, without roff's escapes.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(em/--/g' -e 's/\\&//g' "$page")

mapfile -t options < <(grep -oE -- '(^|[^[:alnum:]-])--[a-z][a-z0-9-]*' <<<"$help" | sed 's/^[^-]*//' | sort -u)
[[ ${#options[@]} -gt 0 ]] || fail "no long option found in $program --help"
for option in "${options[@]}"; do
    grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|\$)" <<<"$text" || fail "$option is not in $page"
done

rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -rHY=0 -P-cbou -ww "$page" 2>"$page.warnings")
[[ -s $page.warnings ]] && fail "groff warns about $page: $(cat "$page.warnings")"
for leak in 'TEXT' 'INT:' 'FLOAT:' '-h,--help' '@QUORVEL' 'REQUIRED' 'Excludes:' 'Needs:'; do
    grep -qF -- "$leak" <<<"$rendered" && fail "$page shows the placeholder '$leak'"
done

for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES ENVIRONMENT EXAMPLES 'SEE ALSO'; do
    grep -qx "\.SH $section" "$page" || grep -qx "\.SH \"$section\"" "$page" || fail "$page has no $section section"
done

date=$(sed -n 's/^\.TH [^ ]* 1 "\([^"]*\)".*/\1/p' "$page")
[[ $date == "$expected_date" ]] || fail "$page is dated '$date', the source '$expected_date'"

exit $failed
