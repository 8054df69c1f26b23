#!/usr/bin/env bash
# The web build's checks, as CI runs them: builds the page, runs the game's
# headless tests under node from the web build, then plays the page in
# headless Chromium, on a desktop's screen and on a phone's by touch.
# Screenshots go to build-web/browser-shots/.
set -euo pipefail
# A command that fails stops the script; this says which, as some fail
# without a word.
trap 'echo "${BASH_SOURCE[0]}: line $LINENO: a command failed (status $?)" >&2' ERR
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
started=$SECONDS
bash tools/web/deps.sh --test
bash tools/web/build.sh build-web
ctest --test-dir build-web --output-on-failure -j"$(nproc)"
# The desktop build (tools/test.sh) replays the page's recording, when it is there.
desktop=""
[ -x build/zorbulon ] && desktop=../../build/zorbulon
(cd tests/web && ZORBULON_SITE=../../build-web/site ZORBULON_DESKTOP=$desktop node --test --test-concurrency=1 browser_test.mjs phone_test.mjs)
echo "web build and tests: $((SECONDS - started)) s"
