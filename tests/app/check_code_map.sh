#!/usr/bin/env bash
# scripts/check-code-map on a small tree of its own: it passes on a tree the map matches and fails,
# naming the folder, on each way the two can part.
#   check_code_map.sh SOURCE_DIR
set -euo pipefail
check="$1/scripts/check-code-map"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

fixture() {
  local t="$work/$1"
  mkdir -p "$t/docs" "$t/lib/a" "$t/lib/b/c" "$t/top/d"
  printf 'wexo_add_library(wexo_lib\n  FOLDERS\n    a\n    b/c # headers\n  DEPS Qt6::Core)\n' >"$t/lib/CMakeLists.txt"
  printf 'wexo_add_executable(prog SOURCES main.cpp DEPS wexo_lib)\n' >>"$t/lib/CMakeLists.txt"
  printf 'wexo_add_library(wexo_top FOLDERS d)\n' >"$t/top/CMakeLists.txt"
  touch "$t/lib/main.cpp" "$t/lib/a/x.cpp" "$t/lib/b/c/y.h" "$t/top/d/z.cpp"
  printf -- '- `lib/`: the program.\n- `lib/a/`: a.\n- `lib/b/c/`: c.\n- `top/d/`: d.\n' >"$t/docs/code.md"
  git -C "$t" init -q
  echo "$t"
}

# case | change to the fixture | what the failure names
cases=(
  "unbuilt folder|mkdir -p top/e && touch top/e/w.cpp|top/e/ holds C++ files that no library or program builds"
  "map names a missing folder|echo '- \`top/gone/\`: nothing.' >>docs/code.md|names top/gone/ which does not exist"
  "folder built through SOURCES unnamed|sed -i '/\`lib\/\`/d' docs/code.md|lib/ is built by lib/CMakeLists.txt but not named"
  "folder built through FOLDERS unnamed|sed -i '/\`lib\/b\/c\/\`/d' docs/code.md|lib/b/c/ is built by lib/CMakeLists.txt but not named"
  "one folder name in two layers|mkdir top/a && touch top/a/v.cpp && sed -i 's/FOLDERS d/FOLDERS d a/' top/CMakeLists.txt && echo '- \`top/a/\`: a.' >>docs/code.md|the folder name a/ is used by both"
)

base=$(fixture base)
"$check" "$base" || fail "the matching tree does not pass"
for c in "${cases[@]}"; do
  IFS='|' read -r name change expected <<<"$c"
  t=$(fixture "${name// /_}")
  (cd "$t" && eval "$change")
  if out=$("$check" "$t" 2>&1); then fail "$name: passed"; fi
  grep -qF "$expected" <<<"$out" || fail "$name: said '$out'"
  echo "ok: $name"
done
