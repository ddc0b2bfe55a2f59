"""The tests, a package of the checkout so that a script run from its root
(python3 -m bench.pace, python3 -m tools.montage) reaches the end-to-end
harness as tests.e2e.kindrel_e2e."""
