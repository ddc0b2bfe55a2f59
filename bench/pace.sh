#!/bin/sh
# The pacing script under the name the README and CI call it by; the work is
# in pace.py beside it (its opening lines say what it measures and how).
exec python3 "$(dirname "$0")/pace.py" "$@"
