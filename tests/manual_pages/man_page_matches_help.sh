#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page against its program: every long option that --help prints is
# described in the page, no parser placeholder or unfilled field leaks into
# it, it has every section a reader looks for, roff has nothing to warn
# about, and its date is the source's, never the build's.
# Usage: man_page_matches_help.sh PROGRAM PAGE DATE_FROM SOURCE_DIR
# DATE_FROM tells what the build took the date from: epoch:N
# (SOURCE_DATE_EPOCH), git (the last commit) or file (neither was there).
set -u
program=$1 page=$2 date_from=$3 source_dir=$4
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

# Without groff (a bare build root), the leaks are looked for in the text.
rendered=$text
if command -v groff >/dev/null; then
    rendered=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -rHY=0 -P-cbou -ww "$page" 2>"$page.warnings")
    [[ -s $page.warnings ]] && fail "groff warns about $page: $(cat "$page.warnings")"
fi
for leak in 'TEXT' 'INT:' 'FLOAT:' '-h,--help' '@QUORVEL' 'REQUIRED' 'Excludes:' 'Needs:'; do
    grep -qF -- "$leak" <<<"$rendered" && fail "$page shows the placeholder '$leak'"
done

for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES ENVIRONMENT EXAMPLES 'SEE ALSO'; do
    grep -qx "\.SH $section" "$page" || grep -qx "\.SH \"$section\"" "$page" || fail "$page has no $section section"
done

date=$(sed -n 's/^\.TH [^ ]* 1 "\([^"]*\)".*/\1/p' "$page")
case $date_from in
    epoch:*) expected_date=$(date -u -d "@${date_from#epoch:}" +%Y-%m-%d) ;;
    git) expected_date=$(TZ=UTC git -C "$source_dir" log -1 --format=%cd --date=format-local:%Y-%m-%d) ;;
    *) expected_date=$date ;;
esac
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "$page has no date: '$date'"
[[ $date == "$expected_date" ]] || fail "$page is dated '$date', the source '$expected_date'"

exit $failed
