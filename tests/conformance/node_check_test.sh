#!/usr/bin/env bash
# node-check against a fake node of each version: Debian 12's Node 18 runs the suite, an older
# or a missing one skips it with the reason (77), and none of them fails it.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/npm"
chmod +x "$work/bin/npm"
# The tools the check itself uses, and no node of the machine's own.
for tool in bash dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done

verdict() { # version (empty: no node) -> prints "code|output"
  rm -f "$work/bin/node"
  if [ -n "$1" ]; then
    printf '#!/bin/sh\necho %s\n' "$1" > "$work/bin/node"
    chmod +x "$work/bin/node"
  fi
  local out code=0
  out=$(PATH="$work/bin" "$check" 2>&1) || code=$?
  echo "$code|$out"
}

failed=0
expect() { # version expected-code expected-text
  local got
  got=$(verdict "$1")
  if [ "${got%%|*}" != "$2" ] || [[ ${got#*|} != *"$3"* ]]; then
    echo "node ${1:-(none)}: expected $2 with '$3', got '$got'"
    failed=1
  fi
}
expect v18.20.4 0 "Node.js v18.20.4"
expect v20.19.2 0 "Node.js v20.19.2"
expect v22.1.0 0 "Node.js v22.1.0"
expect v18.12.1 77 "needs Node.js 18.15 or later, found v18.12.1"
expect v16.20.2 77 "needs Node.js 18.15 or later, found v16.20.2"
expect "" 77 "node is missing"
expect garbage 77 "answers 'garbage'"
exit $failed
