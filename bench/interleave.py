"""The order in which the sides of a comparison run, round after round."""


def turn(items, i):
    """`items` rotated by `i`: over len(items) rounds each side runs once in
    every place, so that none always runs after another."""
    items = list(items)
    k = i % len(items) if items else 0
    return items[k:] + items[:k]
