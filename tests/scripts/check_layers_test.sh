#!/usr/bin/env bash
# The layer check passes on the tree and fails on a planted upward include and include loop.
set -u
check="$1/scripts/check-layers"
"$check" "$1" || { echo "the tree itself fails the layer check"; exit 1; }

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/mixer" "$planted/player" "$planted/module"
echo '#include "player/ring.h"' > "$planted/mixer/voice.h"
echo '#pragma once' > "$planted/player/ring.h"
out=$("$check" "$planted" 2>&1) && { echo "an upward include passed"; exit 1; }
grep -q 'mixer/voice.h: includes player/ring.h' <<<"$out" || { echo "unexpected: $out"; exit 1; }

rm "$planted/mixer/voice.h"
echo '#include "module/b.h"' > "$planted/module/a.h"
echo '#include "module/a.h"' > "$planted/module/b.h"
out=$("$check" "$planted" 2>&1) && { echo "an include loop passed"; exit 1; }
grep -q 'include loop' <<<"$out" || { echo "unexpected: $out"; exit 1; }
rm "$planted/module/a.h" "$planted/module/b.h"
mkdir -p "$planted/apps" "$planted/engine" "$planted/tests/apps"
echo '#pragma once' > "$planted/engine/play.h"
echo '#include "player/player.h"' > "$planted/apps/fine.cpp"
echo '#include "engine/play.h"' > "$planted/tests/apps/reaches.cpp"
out=$("$check" "$planted" 2>&1) && { echo "a test reaching into the engine passed"; exit 1; }
grep -q 'tests/apps/reaches.cpp: includes engine/play.h, internal to engine/' <<<"$out" ||
  { echo "unexpected: $out"; exit 1; }
grep -q 'apps/fine.cpp' <<<"$out" && { echo "the device player's interface was refused: $out"; exit 1; }
rm "$planted/tests/apps/reaches.cpp"

mkdir -p "$planted/platform/win32"
printf '#include <windows.h>\n' > "$planted/module/file.cpp"
out=$("$check" "$planted" 2>&1) && { echo "<windows.h> outside the drivers passed"; exit 1; }
grep -q 'module/file.cpp: includes <windows.h> outside' <<<"$out" || { echo "unexpected: $out"; exit 1; }

rm "$planted/module/file.cpp"
printf '#include <windows.h>\n#include "platform/window.h"\n' > "$planted/platform/win32/window_win32.cpp"
out=$("$check" "$planted" 2>&1) && { echo "a project header after <windows.h> passed"; exit 1; }
grep -q 'includes "platform/window.h" after <windows.h>' <<<"$out" || { echo "unexpected: $out"; exit 1; }

printf '#include "platform/window.h"\n#include <windows.h>\n' > "$planted/platform/win32/window_win32.cpp"
"$check" "$planted" || { echo "a driver with <windows.h> last failed"; exit 1; }
echo "layer check: passes on the tree, fails on planted faults"
