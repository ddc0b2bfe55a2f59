"""Measures of the whole program, each a module with add_arguments(parser) and
run(args), run on its own as python3 -m bench.measures.NAME from the
checkout's root, or as a part of the pacing script."""
