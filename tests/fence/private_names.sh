#!/bin/bash
# The fence around the library's private parts: outside src/platform no
# source names them, and inside it only i_private.h includes their headers.
# private_names.sh SOURCE_DIR
SRC=${1:?usage: private_names.sh SOURCE_DIR}
cd "$SRC" || exit 2
NAMES='_xwin|_unix_bg_man|aintern\.h|xalleg\.h|gfx_capabilities|timer_driver|_timer_queue|active_dialog|i_private\.h'
failures=0

outside=$(grep -rnE "$NAMES" src --include='*.cpp' --include='*.h' | grep -v '^src/platform/')
if [ -n "$outside" ]; then
    echo "FAIL: the library's private parts named outside src/platform:"; echo "$outside"
    failures=1
fi
inside=$(grep -rnE '#include *[<"](xalleg\.h|allegro/internal/|allegro/platform/)' src/platform |
         grep -v '^src/platform/i_private\.h:')
if [ -n "$inside" ]; then
    echo "FAIL: private headers included past src/platform/i_private.h:"; echo "$inside"
    failures=1
fi
[ $failures -eq 0 ] && echo "ok: the private parts stay behind src/platform/i_private.h"
exit $failures
