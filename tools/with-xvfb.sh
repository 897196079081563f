#!/bin/sh
# Runs a command with a private X server of its own (Xvfb, 1280x720x24) and Mesa's software
# renderer, so window tests and the benchmark need no display of the machine's. The server picks
# a free display number itself (-displayfd), so parallel runs do not collide.
#   tools/with-xvfb.sh COMMAND [ARGS...]
set -e
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb.sh: Xvfb is missing; run tools/install-deps.sh" >&2
  exit 1
fi
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$fifo_dir"' EXIT INT TERM
read -r display_number <"$fifo_dir/display"
export DISPLAY=":$display_number"
export LIBGL_ALWAYS_SOFTWARE=1
: "${LP_NUM_THREADS:=2}"
export LP_NUM_THREADS
set +e
"$@"
status=$?
exit $status
