#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-path-case must fail on a file pair and on a folder pair that differ
# only in letter case, and pass on the same tree without them.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect() {
  local want=$1 folder=$2 got=0
  "$check" "$folder" >"$work/out" || got=$?
  if [[ $got -ne $want ]]; then
    echo "expected exit $want in $folder, got $got:"
    cat "$work/out"
    exit 1
  fi
}

git init -q "$work/repo"
cd "$work/repo"
mkdir -p app Docs
touch app/main.cpp app/window.cpp Docs/a.md
git add -A
expect 0 .

touch app/Main.cpp
git add -A
expect 1 .
grep -qx "app/Main.cpp" "$work/out"

git rm -q --cached app/Main.cpp
mkdir -p docs
touch docs/b.md
git add -A
expect 1 .
grep -qx "docs" "$work/out"
