"""The pacing script's measurements, one module each, on the harness
(tests.e2e.kindrel_e2e): session drives the program through its dialog to
a fire; figures turns frame logs and /proc into the tables' numbers; fire,
dialog, modes, wakeups, side, latency, stress, floor and rest are one
measurement each, and bench.pace gives each a subcommand. floor and rest
also run on their own, as python3 -m bench.measures.NAME from the checkout."""
