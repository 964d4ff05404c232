#!/usr/bin/env python3
"""Start-up benchmark: from starting the process to the teacher panel being shown, in a
fresh demo folder, under the e2e harness's virtual desktop.

    /usr/bin/python3 tools/bench-startup.py [--runs N] [--bin build/src/app/talvero]

The panel counts as shown when it appears in the accessibility tree (polled every 5 ms).
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'e2e'))
import harness  # noqa: E402
from harness import fixtures  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=10)
    ap.add_argument('--bin', default=os.path.join(HERE, '..', 'build', 'src', 'app', 'talvero'))
    args = ap.parse_args()
    times = []
    with harness.Desktop() as d:
        for i in range(args.runs + 1):
            folder = harness.new_folder('bench')
            fixtures.write_demo_folder(folder)
            t0 = time.perf_counter()
            d.start(folder, binary=os.path.abspath(args.bin))
            panel = d._call('wait_window', title=None, contains='1er. Quimestre  1er. Parcial',
                            timeout=30, interval=0.005)
            elapsed = time.perf_counter() - t0
            if i > 0:  # the first run warms the caches
                times.append(elapsed)
            d.press(panel, 'Salir')
            d.wait_exit()
    print('start-up to panel shown: median %.0f ms, min %.0f ms, max %.0f ms over %d runs'
          % (statistics.median(times) * 1000, min(times) * 1000, max(times) * 1000, len(times)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
