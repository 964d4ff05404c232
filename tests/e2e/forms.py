"""Starting the built program on one named form: a launcher called like the program that
runs it with --form NAME (the harness starts a program without arguments)."""

import os
import stat

import harness


def launcher(name):
    folder = harness.new_folder('launcher-' + name)
    path = os.path.join(folder, os.path.basename(harness.program()))
    with open(path, 'w') as fh:
        fh.write('#!/bin/sh\nexec "%s" --form %s "$@"\n' % (harness.program(), name))
    os.chmod(path, stat.S_IRWXU)
    return path
