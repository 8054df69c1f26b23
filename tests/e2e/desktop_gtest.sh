#!/usr/bin/env bash
# Runs a test program that opens real windows, on a virtual display with a
# window manager: SDL hands on a pad's input only while a window has the
# keyboard, as a player's desktop would give it.
#   usage: desktop_gtest.sh TEST_PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/display.sh"
start_display 1280x1024 96 openbox
"$@"
