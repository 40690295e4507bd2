"""The fuzzer's side outside the program: one run (session), what counts as
a fault (judge), and failing runs as shortened replay controllers (shrink)."""
