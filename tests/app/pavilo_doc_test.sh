#!/usr/bin/env bash
# pavilo-doc dump and convert from the command line: exit codes, messages,
# byte-exact round trips and the safe save of convert.
# usage: pavilo_doc_test.sh PAVILO_DOC SAMPLES_DIR WORK_DIR
set -u
doc=$1 samples=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0 passed=0
check() { # name, then a command that must succeed
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failures=$((failures + 1)); fi
}

# dump: one JSON object with the version read and the node tree.
"$doc" dump "$samples/Tour.pvp" > "$work/tour.json"; rc=$?
check "dump exits 0" test $rc -eq 0
check "dump starts with the version" grep -q '^{"Version":8,"Node":{"Class":"TFileNode"' "$work/tour.json"
if command -v python3 >/dev/null; then
  check "dump is valid JSON" python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$work/tour.json"
fi

# Failures: status 1 and the loader's message after the program's name;
# usage errors status 2.
printf 'not a document' > "$work/x.pvp"
"$doc" dump "$work/x.pvp" > /dev/null 2> "$work/err"; rc=$?
check "not a document exits 1" test $rc -eq 1
check "not a document message" test "$(cat "$work/err")" = "pavilo-doc: 'x.pvp' is not a Pavilo document"
printf '\x06\x04PV10' > "$work/new.pvp"
"$doc" dump "$work/new.pvp" > /dev/null 2> "$work/err"
check "newer version message" test "$(cat "$work/err")" = "pavilo-doc: 'new.pvp' has been saved with a more recent version of Pavilo"
"$doc" dump > /dev/null 2>&1; rc=$?
check "missing argument exits 2" test $rc -eq 2
"$doc" convert a b --bogus > "$work/out" 2> "$work/err"; rc=$?
check "unknown option exits 2" test $rc -eq 2
check "unknown option named after the program's name" grep -qx "pavilo-doc: unrecognized option '--bogus'" "$work/err"
check "unknown option: the usage by the program's name" grep -q "^Usage: pavilo-doc convert IN OUT" "$work/err"
check "unknown option: nothing on standard output" test ! -s "$work/out"

# GNU habits: --help and --version on standard output with status 0, an
# unknown option or command on standard error with status 2.
"$doc" --help > "$work/out" 2> "$work/err"; rc=$?
check "--help exits 0" test $rc -eq 0
check "--help on standard output" grep -q "^Usage: pavilo-doc dump FILE" "$work/out"
check "--help lists install-package" grep -q "pavilo-doc install-package CAB --dest DIR" "$work/out"
check "--help writes no error" test ! -s "$work/err"
"$doc" --version > "$work/out" 2> "$work/err"; rc=$?
check "--version exits 0" test $rc -eq 0
check "--version names the program" grep -Eq '^pavilo-doc \(Pavilo\) [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$' "$work/out"
check "--version names the copyright" grep -Eq '^Copyright \(C\) [0-9]{4} Quorvel$' "$work/out"
check "--version names the terms" grep -qx 'All rights reserved by Quorvel.' "$work/out"
for bad in --bogus -x frobnicate; do
  "$doc" $bad > "$work/out" 2> "$work/err"; rc=$?
  check "$bad exits 2" test $rc -eq 2
  check "$bad: the program's name first" grep -q "^pavilo-doc: " "$work/err"
  check "$bad: nothing on standard output" test ! -s "$work/out"
done
"$doc" dump --help > "$work/out"; rc=$?
check "a command's --help exits 0" test $rc -eq 0
check "a command's --help shows its usage" grep -qx "Usage: pavilo-doc dump FILE" "$work/out"
# Options by the table: --name=VALUE and --name VALUE alike, a switch takes
# no value, "--" ends the options.
"$doc" install-package x.cab --dest > /dev/null 2> "$work/err"; rc=$?
check "a missing value exits 2" test $rc -eq 2
check "a missing value is named" grep -qx "pavilo-doc: option '--dest' requires an argument" "$work/err"
"$doc" convert a b --keep-provenance=yes > /dev/null 2> "$work/err"; rc=$?
check "a switch with a value exits 2" test $rc -eq 2
"$doc" convert -- "$samples/Tour.pvp" "$work/dashes.pvp" --keep-provenance > /dev/null 2>&1; rc=$?
check "after -- every word is an argument" test $rc -eq 2

# convert --keep-provenance gives the same bytes.
for f in Tour.pvp Toolbox.pvt; do
  "$doc" convert "$samples/$f" "$work/kept-$f" --keep-provenance
  check "round trip of $f" cmp -s "$samples/$f" "$work/kept-$f"
done

# Without the flag the provenance is restamped by the running program.
perl -pe 's/\x06\x06Pavilo\x06/\x06\x06Othero\x06/' "$samples/Tour.pvp" > "$work/other.pvp"
check "fixture carries other provenance" grep -q Othero "$work/other.pvp"
"$doc" convert "$work/other.pvp" "$work/kept.pvp" --keep-provenance
check "provenance kept with the flag" grep -q Othero "$work/kept.pvp"
"$doc" convert "$work/other.pvp" "$work/stamped.pvp"
check "provenance restamped" sh -c "! grep -q Othero '$work/stamped.pvp' && grep -q Pavilo '$work/stamped.pvp'"

# Saving over an existing document keeps it as OUT-name.bak; no .tmp stays.
cp "$work/other.pvp" "$work/out.pvp"
"$doc" convert "$samples/Tour.pvp" "$work/out.pvp" --keep-provenance; rc=$?
check "convert over a document exits 0" test $rc -eq 0
check "previous document kept as .bak" cmp -s "$work/other.pvp" "$work/out.bak"
check "no .tmp remains" test ! -e "$work/out.tmp"
check "new document in place" cmp -s "$samples/Tour.pvp" "$work/out.pvp"

# A failed save: status 1, the message, and OUT as it was.
mkdir -p "$work/busy.tmp/inside"
cp "$work/other.pvp" "$work/busy.pvp"
"$doc" convert "$samples/Tour.pvp" "$work/busy.pvp" 2> "$work/err"; rc=$?
check "failed save exits 1" test $rc -eq 1
check "failed save message" test "$(cat "$work/err")" = "pavilo-doc: Failed to save file. Could not remove busy.tmp: Is a directory"
check "failed save leaves OUT" cmp -s "$work/other.pvp" "$work/busy.pvp"

echo "$passed passed, $failures failed"
test $failures -eq 0
