#!/usr/bin/env bash
# Every C++ file as .clang-format says. Other clang-format releases lay some
# constructs out differently, so the check holds with the release the tree was
# formatted with and says so where another one is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
want=14
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed" >&2
  exit 1
fi
have=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$have" != "$want" ]; then
  echo "check-format: clang-format $have installed, the tree is formatted with $want; not checked"
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror --style=file "${files[@]}"; then
  echo "check-format: the files above differ from .clang-format (clang-format -i FILE)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format says"
