"""Waiting for a state of the X server, which tells a script of no change it could block on."""

import time


def wait_for(condition, seconds):
    """The condition's first true result, checked until the deadline; its last result after it.

    The deadline only ends a wait that failed; a busy machine makes the wait longer, not the
    test's outcome different."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return condition()
