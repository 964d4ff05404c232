#!/usr/bin/env python3
"""Start-up benchmark: from starting the process to the teacher panel being shown, in a
fresh demo folder, under the e2e harness's virtual desktop; beside it, a bare Qt dialog
(bench/bench_bare_dialog) started the same way, the runs of the two taking turns.

    /usr/bin/python3 tools/bench-startup.py [--runs N] [--bin build/src/app/talvero]
                                            [--bare build/bench/bench_bare_dialog]

A window counts as shown when it appears in the accessibility tree (polled every 5 ms).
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
    ap.add_argument('--bare', default=os.path.join(HERE, '..', 'build', 'bench', 'bench_bare_dialog'))
    args = ap.parse_args()
    times = {'panel': [], 'bare': []}
    with harness.Desktop() as d:
        for i in range(args.runs + 1):
            for kind, binary in (('panel', args.bin), ('bare', args.bare)):
                folder = harness.new_folder('bench')
                fixtures.write_demo_folder(folder)
                t0 = time.perf_counter()
                d.start(folder, binary=os.path.abspath(binary))
                window = d._call('wait_window', title=None, contains='1er. Quimestre  1er. Parcial',
                                 timeout=30, interval=0.005)
                elapsed = time.perf_counter() - t0
                if i > 0:  # the first run warms the caches
                    times[kind].append(elapsed)
                d.press(window, 'Salir')
                d.wait_exit()
    for kind, label in (('panel', 'start-up to panel shown'), ('bare', 'bare Qt dialog shown')):
        t = times[kind]
        print('%s: median %.0f ms, min %.0f ms, max %.0f ms over %d runs'
              % (label, statistics.median(t) * 1000, min(t) * 1000, max(t) * 1000, len(t)))
    print('ratio of the medians: %.2f' % (statistics.median(times['panel']) / statistics.median(times['bare'])))
    return 0


if __name__ == '__main__':
    sys.exit(main())
