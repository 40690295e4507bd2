"""A controller that drives the whole panel through `tavrik` with random calls.

surface reads the listed signatures, values holds the hostile values, steps
draws the calls from a seed, runner runs them from threads, init and the
entry functions, watchdog measures the panel once a second, replay runs a
recorded list of steps again. Everything here but surface, values and steps
runs inside the program.
"""
