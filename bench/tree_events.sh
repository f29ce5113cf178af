#!/usr/bin/env bash
# tree_events.sh: what the structure tree costs per event, measured from
# outside the editor: the CPU time (utime+stime of the pavedit process) of 60
# mouse moves over the tree's first two rows and 60 Down/Up keys in the
# focused tree, over a large presentation and over a small one, in turns.
#
#   bench/tree_events.sh [BIG.pvp [SMALL.pvp [TURNS]]]
#
# Without BIG a presentation of 198,000 nodes (2,000 chapters) is written
# with bench/doc_io (build that target first); SMALL is the shipped sample
# presentation. The editor is copied first, so a rebuild meanwhile does not
# disturb the runs. Besides the process, the window's thread alone is
# reported: the software renderer's threads paint the whole window on each
# repaint and weigh the same for both documents.
# Needs Xvfb, openbox, xdotool, xwininfo and bc; runs on a display of its own, with a
# scratch HOME and XDG folders so no user settings are read or written.
# Goal: the large figure at most 1.2x the small one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${PAVILO_BUILD_DIR:-$here/build}
turns=${3:-3}
scratch=$(mktemp -d /tmp/tree_events.XXXXXX)
pavedit=$scratch/pavedit
cp "$build/app/pavedit/pavedit" "$pavedit"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

big=${1:-}
if [ -z "$big" ]; then
  [ -x "$build/bench/doc_io" ] || { echo "tree_events: build the doc_io target first" >&2; exit 2; }
  big=$scratch/big.pvp
  "$build/bench/doc_io" --shape=small --write="$big" 2000 >/dev/null
fi
small=${2:-$here/resources/samples/Tour.pvp}

for tool in Xvfb openbox xdotool xwininfo bc; do
  command -v $tool >/dev/null || { echo "tree_events: $tool is missing" >&2; exit 2; }
done

# A display of our own.
n=91
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu

# utime+stime of a process (or of the thread $2 of it), in seconds.
cpu() {
  local stat
  stat=$(cat /proc/"$1"/${2:+task/$2/}stat)
  stat=${stat##*) }
  set -- $stat
  echo "scale=3; (${12} + ${13}) / $(getconf CLK_TCK)" | bc
}

# Waits until the process used under 20 ms of CPU in a second, twice in a row.
settle() {
  local quiet=0 before after
  for _ in $(seq 240); do
    before=$(cpu "$1")
    sleep 1
    after=$(cpu "$1")
    if [ "$(echo "$after - $before < 0.02" | bc)" = 1 ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 2 ] && return 0
    else
      quiet=0
    fi
  done
  echo "tree_events: the editor never went idle" >&2
}

# One editor run on $1: prints the CPU seconds of the mouse moves and of the
# keys.
measure() {
  local home=$scratch/home
  rm -rf "$home"
  mkdir -p "$home"/config/Quorvel "$home"/data "$home"/cache "$home"/runtime
  chmod 700 "$home"/runtime
  # Neither the information page nor the quick start asks.
  printf '[General]\nInfoCheck=000000\nQuickstart=0\n' >"$home"/config/Quorvel/Pavilo.ini
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime "$pavedit" --register-file-types >/dev/null 2>&1
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime "$pavedit" "$1" >"$scratch"/pavedit.log 2>&1 &
  local pid=$! win= title
  # The main window carries the document's name (the splash comes and goes
  # before it).
  title="\"$(basename "$1" .pvp) — Pavilo\""
  for _ in $(seq 600); do
    win=$(xwininfo -root -tree 2>/dev/null | grep -F "$title" | awk '{print $1}' | head -1)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "tree_events: no editor window" >&2; cat "$scratch"/pavedit.log >&2; kill $pid; return 1; }
  win=$((win))
  settle $pid
  # The tree's first two rows (the tree fills the window's left side under
  # the toolbar); a click on the first makes it current and gives the tree
  # the focus.
  local x=80 y0=72 y1=96
  xdotool mousemove --window "$win" $x $y0 click 1 2>/dev/null
  sleep 1
  xdotool mousemove --window "$win" 400 600 2>/dev/null
  settle $pid
  local c0 c1 c2 t0 t1 t2
  c0=$(cpu $pid)
  t0=$(cpu $pid $pid)
  for i in $(seq 0 59); do
    xdotool mousemove --window "$win" $x $(( i % 2 ? y1 : y0 )) 2>/dev/null
    sleep 0.03
  done
  settle $pid
  c1=$(cpu $pid)
  t1=$(cpu $pid $pid)
  for i in $(seq 0 59); do
    xdotool key $([ $((i % 2)) = 1 ] && echo Up || echo Down) 2>/dev/null
    sleep 0.05
  done
  settle $pid
  c2=$(cpu $pid)
  t2=$(cpu $pid $pid)
  echo "$(echo "$c1 - $c0" | bc) $(echo "$c2 - $c1" | bc) $(echo "$t1 - $t0" | bc) $(echo "$t2 - $t1" | bc)"
  kill $pid
  wait $pid 2>/dev/null || true
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

: >"$scratch"/big.txt
: >"$scratch"/small.txt
for t in $(seq "$turns"); do
  b=$(measure "$big")
  s=$(measure "$small")
  echo "turn $t: mouse, keys (process), mouse, keys (window thread): large $b s; small $s s"
  echo "$b" >>"$scratch"/big.txt
  echo "$s" >>"$scratch"/small.txt
done
ratio() { echo "scale=2; $1 / $2" | bc; }
col() { cut -d' ' -f"$1" "$2" | median; }
both() { awk -v a="$1" -v b="$2" '{print $a + $b}' "$3" | median; }
for k in 1 2; do
  [ $k = 1 ] && what="60 mouse moves" || what="60 key presses"
  bm=$(col $k "$scratch"/big.txt); sm=$(col $k "$scratch"/small.txt)
  bt=$(col $((k + 2)) "$scratch"/big.txt); st=$(col $((k + 2)) "$scratch"/small.txt)
  echo "$what: process large $bm s, small $sm s ($(ratio $bm $sm)x); window thread $bt s, $st s ($(ratio $bt $st)x)"
done
bm=$(both 1 2 "$scratch"/big.txt); sm=$(both 1 2 "$scratch"/small.txt)
bt=$(both 3 4 "$scratch"/big.txt); st=$(both 3 4 "$scratch"/small.txt)
echo "both: process large $bm s, small $sm s ($(ratio $bm $sm)x); window thread $bt s, $st s ($(ratio $bt $st)x); goal at most 1.2x"
