#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and CMake file names its licence in an SPDX line near its top (after
# the shebang of a script), so a file copied out of the tree still says under what terms.
# $1: the source folder.
set -euo pipefail
source_dir=$(readlink -f "$1")
cd "$source_dir"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files)
else
  files=$(find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||')
fi

missing=()
checked=0
while IFS= read -r file; do
  case "$file" in
    tests/fuzz/corpus/*) continue ;;
    *.cpp | *.h | *.sh | *.py | *.cmake | */CMakeLists.txt | CMakeLists.txt | .ci/run) ;;
    *) continue ;;
  esac
  checked=$((checked + 1))
  head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || missing+=("$file")
done <<<"$files"

[ "$checked" -gt 0 ] || { echo "test_licence_lines: found no source file in $source_dir" >&2; exit 1; }
if [ ${#missing[@]} -gt 0 ]; then
  echo "test_licence_lines: no SPDX-License-Identifier line at the top of:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
grep -q 'SPDX-License-Identifier: CC0-1.0' data/tavrix.metainfo.xml.in \
  || { echo "test_licence_lines: the AppStream metadata does not name CC0-1.0" >&2; exit 1; }
echo "test_licence_lines: $checked files name their licence"
