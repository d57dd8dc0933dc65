#!/usr/bin/env bash
# Writes shapes.dat as DXF with `tesmo --batch ... --dxf` and reads the file back with the npm
# package dxf-parser. The object holds a triangle, a square, a convex pentagon, a square with a
# triangular hole and a line segment: 1 + 1 + 3 + 7 faces, 5 + 7 + 1 lines.
# Usage: dxf_reader_check.sh TESMO NODE_PROJECT_DIR WORK_DIR
set -euo pipefail
tesmo=$1
project=$2
work=$3
expected="3DFACE 12 3DLINE 13"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "Node.js and npm are needed to read the DXF file with dxf-parser (scripts/deps installs them)"
  exit 1
fi
if [ ! -d "$project/node_modules/dxf-parser" ]; then
  # The lock file pins the reader; installing happens once per checkout.
  if ! (cd "$project" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "npm could not install dxf-parser from the npm registry"
    exit 1
  fi
fi

rm -rf "$work"
mkdir -p "$work"
"$tesmo" --batch "$(dirname "$0")/shapes.dat" --dxf "$work/shapes.dxf"
counted=$(node "$project/count_entities.js" "$work/shapes.dxf")
echo "dxf-parser read: $counted"
if [ "$counted" != "$expected" ]; then
  echo "expected: $expected"
  exit 1
fi
