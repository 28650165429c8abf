#!/usr/bin/env python3
"""The layer check finds each way an include can reach up: by its folder, by
a path that climbs, by a name the compiler finds beside the file, in angle
brackets, and from a folder no layer owns. Run: check_layers_test.py TOOL"""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../tools/check-layers.py")

# (files of a small tree, the fault the check must print, or None for a tree it passes)
CASES = [
    ({"src/files/F.cpp": '#include "measure/read/R.h"\n', "src/measure/read/R.h": ""},
     "src/files/F.cpp:1: files includes measure/read/R.h of measure/read, which is not below it"),
    ({"src/measure/read/R.cpp": '#include "../compute/S.h"\n', "src/measure/compute/S.h": ""},
     "src/measure/read/R.cpp:1: includes ../compute/S.h; name the header by its folder"),
    ({"src/plot/P.cpp": '#include "qt/Q.h"\n', "src/plot/qt/Q.h": ""},
     "src/plot/P.cpp:1: plot includes qt/Q.h of plot/qt, which is not below it"),
    ({"src/files/G.cpp": "#include <measure/compute/S.h>\n"},
     "src/files/G.cpp:1: files includes measure/compute/S.h of measure/compute, which is not below it"),
    ({"src/eq/E.cpp": '#include "app/M.h"\n'},
     "src/eq/E.cpp: its folder is in no layer (add it to LAYERS in tools/check-layers.py)"),
    ({"src/measure/compute/S.cpp": '#include "measure/read/R.h"\n#include <vector>\n#include "S.h"\n',
      "src/measure/compute/S.h": "", "src/measure/read/R.h": ""},
     None),
]


class CheckLayers(unittest.TestCase):
    def test_each_way_up_is_found(self):
        for files, fault in CASES:
            with self.subTest(files=sorted(files)), tempfile.TemporaryDirectory() as root:
                for name, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                    with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                        f.write(text)
                run = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
                if fault is None:
                    self.assertEqual(run.returncode, 0, run.stdout)
                else:
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(fault + "\n", run.stdout)


if __name__ == "__main__":
    unittest.main()
