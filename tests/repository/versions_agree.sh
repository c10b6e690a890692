#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version is written in three places that a release must change
# together: project() in CMakeLists.txt (given here), the newest entry of
# debian/changelog (before its Debian revision) and the newest release of
# the AppStream data.
# Usage: versions_agree.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
source_dir=$1 project=$2
changelog=$(sed -n '1s/^quorvel (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
metainfo=$(grep -o '<release version="[^"]*"' "$source_dir/packaging/io.github.quorvel.quorvel.metainfo.xml" |
  head -n1 | sed 's/.*"\(.*\)"/\1/')
status=0
[[ ${changelog%-*} == "$project" ]] ||
  { echo "debian/changelog's newest entry is $changelog, the project's version $project"; status=1; }
[[ $changelog == *-* ]] || { echo "debian/changelog's version $changelog has no Debian revision (-1)"; status=1; }
[[ $metainfo == "$project" ]] ||
  { echo "the AppStream data's newest release is ${metainfo:-missing}, the project's version $project"; status=1; }
exit $status
