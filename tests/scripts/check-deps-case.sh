#!/usr/bin/env bash
# One case of the package check: runs scripts/check-deps on a copy of the
# package list without the named packages and compares the outcome.
#   check-deps-case.sh SOURCE_DIR BUILD_DIR EXPECT "DROPPED..." "NAMED..."
# EXPECT is pass or fail; on fail every word of NAMED must appear in the output.
set -uo pipefail
src=$1 build=$2 expect=$3 dropped=$4 named=$5
list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$src/scripts/deps" --list | grep -vxF -f <(printf '%s\n' $dropped) > "$list"
out=$("$src/scripts/check-deps" --build "$build" --packages "$list" 2>&1)
rc=$?
echo "$out"
if [ "$expect" = pass ]; then
  [ $rc -eq 0 ] || { echo "expected the check to pass"; exit 1; }
  exit 0
fi
[ $rc -ne 0 ] || { echo "expected the check to fail"; exit 1; }
for word in $named; do
  grep -qF -- "$word" <<<"$out" || { echo "expected the output to name $word"; exit 1; }
done
