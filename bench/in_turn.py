"""Measures two things in turn (A B A B ...) after one warm-up of each, so that a drift in the
speed of a shared machine touches both alike; the pair-by-pair ratios are then comparable."""


def in_turn(measure, a, b, n):
    """`measure(a)` and `measure(b)` once each to warm up, then `n` times each, alternating;
    returns the two lists of the counted results."""
    measure(a)
    measure(b)
    ra, rb = [], []
    for _ in range(n):
        ra.append(measure(a))
        rb.append(measure(b))
    return ra, rb
