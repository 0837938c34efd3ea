#!/usr/bin/env bash
# One case of scripts/run, with a stand-in program in trovik's place that
# records what it finds (HOME, XAUTHORITY, the port links, the workspace's
# branches, the simulator beside it) and exits with a chosen status.
#   run-demo-case.sh SOURCE_DIR BUILD_DIR CASE
set -uo pipefail
src=$1 build=$2 case=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
home=$tmp/demo-home
out=$tmp/out
fail() { echo "FAIL: $*"; [ -f "$out" ] && cat "$out"; exit 1; }

cat >"$tmp/standin" <<'STANDIN'
#!/usr/bin/env bash
{
  echo "home $HOME"
  echo "xauthority $XAUTHORITY"
  echo "links $(ls "$HOME/.trovik-devsim" | tr '\n' ' ')"
  echo "branches $(grep -c '<context name="branch[0-9]' "$HOME/VARNEL/trovik/workspace.tvws")"
  echo "simulator $(pgrep -P "$PPID" -x trovik-devsim)"
} >"$STANDIN_OUT"
[ "$STANDIN_STATUS" = kill ] && kill -KILL $$
exit "$STANDIN_STATUS"
STANDIN
chmod +x "$tmp/standin"

# Runs the script with the stand-in; its status in $status.
demo() {
  status=0
  env DISPLAY="${DISPLAY_FOR_RUN-:99}" XAUTHORITY="$tmp/xauth" BUILD_DIR="$build" \
    TROVIK_PROGRAM="$tmp/standin" TROVIK_DEMO_HOME="$home" STANDIN_OUT="$out" \
    STANDIN_STATUS="${1:-0}" "$src/scripts/run" >"$tmp/log" 2>&1 || status=$?
}
value() { sed -n "s/^$1 //p" "$out"; }
# Nothing of the demo is left running once the script has ended.
leftovers() {
  local pid
  pid=$(value simulator)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && fail "the simulator $pid still runs"
  [ -z "$(ls -A "$home/.trovik-devsim" 2>/dev/null)" ] || fail "links left behind"
}

case $case in
  StatusAndEnvironment)
    demo 7
    [ $status -eq 7 ] || fail "status $status, expected the program's 7"
    [ "$(value home)" = "$home" ] || fail "HOME was $(value home)"
    [ "$(value xauthority)" = "$tmp/xauth" ] || fail "XAUTHORITY was $(value xauthority)"
    [ "$(value links)" = "bus hub light " ] || fail "links were '$(value links)'"
    [ "$(value branches)" = 3 ] || fail "the workspace had $(value branches) branches"
    [ -n "$(value simulator)" ] || fail "no simulator beside the program"
    leftovers
    ;;
  ProgramKilled)
    demo kill
    [ $status -ne 0 ] || fail "status 0 after the program was killed"
    leftovers
    ;;
  SecondRunKeepsTheWorkspace)
    demo 0
    [ $status -eq 0 ] || fail "first run: status $status"
    echo "<changed by the user/>" >>"$home/VARNEL/trovik/workspace.tvws"
    before=$(md5sum <"$home/VARNEL/trovik/workspace.tvws")
    demo 0
    [ $status -eq 0 ] || fail "second run: status $status"
    [ "$(md5sum <"$home/VARNEL/trovik/workspace.tvws")" = "$before" ] ||
      fail "the second run rewrote workspace.tvws"
    leftovers
    ;;
  SimulatorCannotStart)
    mkdir -p "$home"
    : >"$home/.trovik-devsim"  # a file where its links folder goes
    demo 0
    [ $status -eq 1 ] || fail "status $status, expected 1"
    [ ! -e "$out" ] || fail "the program ran"
    grep -q "simulator" "$tmp/log" || fail "no reason given: $(cat "$tmp/log")"
    ;;
  NoDisplay)
    DISPLAY_FOR_RUN= demo 0
    [ $status -eq 1 ] || fail "status $status, expected 1"
    [ ! -e "$out" ] || fail "the program ran"
    ;;
  DemoAlreadyRunning)
    mkdir -p "$home"
    exec 8>"$home/.lock"
    flock 8
    demo 0
    [ $status -eq 1 ] || fail "status $status, expected 1"
    [ ! -e "$out" ] || fail "the program ran"
    grep -q "already running" "$tmp/log" || fail "no reason given: $(cat "$tmp/log")"
    ;;
  *) fail "unknown case $case" ;;
esac
echo "ok"
