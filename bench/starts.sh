#!/bin/sh
# The start-again script under the name the README and CI call it by; the
# work is in starts.py beside it.
exec python3 "$(dirname "$0")/starts.py" "$@"
