#!/usr/bin/env python3
"""Fails when an output format computes: the writers only print plain values.

The analysis (measure) computes everything a report shows; src/formats/
prints it. Two rules keep it so, both on the text of src/formats/:

1. A format includes from measure only the headers listed in MEASURE_HEADERS:
   text helpers, which it may call, and headers it takes plain types from.
2. It calls no free function declared in a measure header other than the
   text helpers, except the few in PLAIN_FUNCTIONS that only name or list.
   Rule 1 alone would let a type header's own computation through (the
   header of FieldMetrics also declares ComputeFieldMetrics), and an include
   brings others with it; rule 2 takes every name a computing header
   declares at namespace scope (a line that starts with it, not indented)
   and looks for a call of it outside comments and strings.

Usage: tools/check-printers.py [SOURCE_ROOT]   (exit 1 with one line per fault)
       tools/check-printers.py --self-test     (the rules find a planted fault)
"""

import os
import re
import sys
import tempfile

# The measure headers a format may include. "text": it calls what they
# declare; "types": it takes their types, never their functions.
MEASURE_HEADERS = {
    "measure/numbers/NumberText.h": "text",
    "measure/read/TextEncoding.h": "text",
    "measure/render/ErrorText.h": "text",
    "measure/render/Figures.h": "text",
    "measure/render/ReportText.h": "text",
    "measure/Analysis.h": "types",
    "measure/Extras.h": "types",
    "measure/compute/BandTable.h": "types",
    "measure/compute/FieldMetrics.h": "types",
    "measure/read/HeaderMetadata.h": "types",
    "measure/spin/SpinAnalysis.h": "types",
}

# Free functions of computing headers that compute nothing.
PLAIN_FUNCTIONS = {
    "AngleListText": "a list of angles as text (measure/spin/SpinSet.h)",
    "ConventionName": "an early-reflections convention's name (measure/spin/SpinCurves.h)",
    "NamedCurves": "the directivity curves with their keys, by pointer (measure/spin/SpinCurves.h)",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"(measure/[^"]+)"')
# A declaration at namespace scope: not indented, not a type, directive or comment.
DECLARATION = re.compile(r"^(?![\s#/}]|(?:struct|class|enum|namespace|using|template|typedef|constexpr)\b)"
                         r"[^;{=()]*?\b([A-Za-z_]\w*)\s*\(")
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def computing_functions(root):
    """Name -> header, for every free function a non-text measure header declares."""
    names = {}
    measure = os.path.join(root, "src", "measure")
    for folder, _, files in os.walk(measure):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            header = os.path.relpath(path, os.path.join(root, "src")).replace(os.sep, "/")
            if MEASURE_HEADERS.get(header) == "text":
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = DECLARATION.match(line)
                    if m and m.group(1) not in PLAIN_FUNCTIONS:
                        names.setdefault(m.group(1), header)
    return names


def check(root):
    faults = []
    functions = computing_functions(root)
    # A call by its name or by the namespace's (kelvaran::), not a member's.
    call = (re.compile(r"(?<![\w.>:])(?:kelvaran::)?(" + "|".join(map(re.escape, sorted(functions))) + r")\s*\(")
            if functions else None)
    formats = os.path.join(root, "src", "formats")
    for name in sorted(os.listdir(formats)) if os.path.isdir(formats) else []:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(formats, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) not in MEASURE_HEADERS:
                faults.append(f"src/formats/{name}:{number}: includes {m.group(1)}, which is not a header of "
                              f"plain types or text helpers (MEASURE_HEADERS)")
        if not call:
            continue
        # Blank out comments and strings, keeping the line breaks for the line numbers.
        code = COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
        for m in call.finditer(code):
            number = code.count("\n", 0, m.start()) + 1
            faults.append(f"src/formats/{name}:{number}: calls {m.group(1)} of {functions[m.group(1)]}, "
                          f"which computes: the analysis must give it")
    return faults


def self_test():
    """A planted include and call are found, and nothing else."""
    files = {
        "src/measure/compute/FieldMetrics.h": "struct FieldMetrics {\n  int Size() const;\n};\n"
                                              "FieldMetrics ComputeFieldMetrics(const double* f, int n);\n",
        "src/measure/compute/Smoothing.h": "std::vector<double> Smooth(const Curve& c);\n",
        "src/measure/render/ReportText.h": "std::vector<std::string> FieldMetricsLines(const FieldMetrics& m);\n",
        "src/measure/spin/SpinCurves.h": "const char* ConventionName(int c);\n",
        "src/formats/Good.cpp": '#include "measure/compute/FieldMetrics.h"\n#include "measure/render/ReportText.h"\n'
                                "// ComputeFieldMetrics(f) made them, in the analysis.\n"
                                'auto a = FieldMetricsLines(m); auto b = m.Size(); auto c = ConventionName(0);\n'
                                'const char* d = "Smooth(";\n',
        "src/formats/Bad.cpp": '#include "measure/compute/Smoothing.h"\n\nauto m = ComputeFieldMetrics(f, n);\n'
                               'auto q = kelvaran::ComputeFieldMetrics(f, n);\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        faults = check(root)
    expected = ["src/formats/Bad.cpp:1: includes measure/compute/Smoothing.h",
                "src/formats/Bad.cpp:3: calls ComputeFieldMetrics of measure/compute/FieldMetrics.h",
                "src/formats/Bad.cpp:4: calls ComputeFieldMetrics of measure/compute/FieldMetrics.h"]
    if len(faults) == len(expected) and all(f.startswith(e) for f, e in zip(faults, expected)):
        print("printers: the planted include and call are found, nothing else")
        return 0
    print("printers self-test: expected\n  " + "\n  ".join(expected) + "\nfound\n  " + "\n  ".join(faults))
    return 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or call(s) by which a format computes (see tools/check-printers.py)")
        return 1
    print("printers: the formats include plain types and text helpers only, and call no computation")
    return 0


if __name__ == "__main__":
    sys.exit(main())
