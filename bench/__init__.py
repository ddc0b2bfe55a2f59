"""The benchmark scripts, run as modules from the checkout's root
(python3 -m bench.pace build/bin/kindrel), where they reach the harness as
tests.e2e.kindrel_e2e."""
