"""The end-to-end tests; their harness is the package kindrel_e2e here, which
the tests import by its own name and the scripts of bench/ and tools/ as
tests.e2e.kindrel_e2e."""
