"""The tools written in Python, run as modules from the checkout's root
(python3 -m tools.montage), where they reach the harness as
tests.e2e.kindrel_e2e."""
