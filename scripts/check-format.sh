#!/usr/bin/env bash
# Every C and C++ file the repository holds is laid out as .clang-format says;
# prints the files that are not and fails. To lay them out:
#   git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format-14 -i
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
# The files of a checkout; a tree that is not one (a source archive) is walked.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find app library platform tools tests bench fuzz examples -name '*.c' -o -name '*.cpp' -o -name '*.h')
fi
clang-format-14 --dry-run --Werror "${files[@]}"
