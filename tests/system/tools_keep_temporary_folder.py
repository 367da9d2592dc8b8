#!/usr/bin/env python3
"""The guest tools keep their preferences in a folder of their own: the temporary folder they
are given (as /tmp is, open to all with the sticky bit) keeps its rights and is left empty."""
import os
import stat
import subprocess
import sys
import tempfile

build = sys.argv[1]
tools = [[os.path.join(build, "tests", "system", "brelo-store-keys")],
         [os.path.join(build, "tests", "system", "brelo-store-watch"), "1"]]
failed = False
with tempfile.TemporaryDirectory() as top:
    shared = os.path.join(top, "tmp")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    env = dict(os.environ, TMPDIR=shared, QT_QPA_PLATFORM="offscreen")
    for tool in tools:
        run = subprocess.run(tool, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             timeout=60, check=False)
        mode = stat.S_IMODE(os.stat(shared).st_mode)
        left = os.listdir(shared)
        name = os.path.basename(tool[0])
        print(f"{name}: status {run.returncode}, folder mode {mode:o}, left {left}")
        if run.returncode != 0 or mode != 0o1777 or left:
            print(run.stderr.decode(errors="replace"), file=sys.stderr)
            failed = True
sys.exit(1 if failed else 0)
