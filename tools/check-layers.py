#!/usr/bin/env python3
"""Fails on an include that reaches up a layer.

The layers and what each may include are written once, in LAYERS below.
Every file under src/ belongs to the layer of its folder (the longest folder
named in LAYERS); it may include from its own layer and from every layer
below it, directly or through others. A test, benchmark or tool belongs to
what its CMake target links: it may include from those layers and below.
The libraries' own target_link_libraries lines are held to the same graph.

Usage: tools/check-layers.py [SOURCE_ROOT]   (exit 1 with one line per fault)
"""

import os
import re
import sys

# Each layer and the layers directly below it.
LAYERS = {
    "platform": [],
    "files": ["platform"],
    # The measurement, numbers at its foot, read below compute.
    "measure/numbers": ["platform"],
    "measure/read": ["measure/numbers", "files"],
    "measure/compute": ["measure/read"],
    "measure/spin": ["measure/compute"],
    "measure/render": ["measure/compute"],
    "measure": ["measure/spin", "measure/render"],
    "session": ["measure"],
    "formats": ["measure"],
    "batch": ["session", "formats"],
    "plot": ["measure"],
    "view": ["batch", "plot"],
    "image": ["platform"],
    "plot/qt": ["plot", "image"],
    "samplegen": ["image", "platform"],
    "cli": ["batch", "plot"],
    "web": ["batch", "plot"],
    "app": ["view", "plot/qt", "samplegen"],
}

# The CMake targets and the layer each stands for.
TARGETS = {
    "kelvaran_platform": "platform",
    "kelvaran_version": "platform",  # Version.h alone, generated
    "kelvaran_files": "files",
    "kelvaran_measure": "measure",
    "kelvaran_measure_numbers": "measure/numbers",
    "kelvaran_measure_read": "measure/read",
    "kelvaran_measure_compute": "measure/compute",
    "kelvaran_measure_spin": "measure/spin",
    "kelvaran_measure_render": "measure/render",
    "kelvaran_session": "session",
    "kelvaran_formats": "formats",
    "kelvaran_batch": "batch",
    "kelvaran_plot": "plot",
    "kelvaran_plot_render": "plot",
    "kelvaran_view": "view",
    "kelvaran_image": "image",
    "kelvaran_plot_qt": "plot/qt",
    "kelvaran-plot-qt": "plot/qt",
    "kelvaran_samplegen": "samplegen",
    "kelvaran_picture": "samplegen",
    "kelvaran-report": "cli",
    "kelvaran-web": "web",
    "kelvaran_web_analysis": "web",
    "kelvaran_app": "app",
    "kelvaran": "app",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]')
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")
# Where the tests' own headers ("TestSupport.h") are found besides their folder.
TEST_HEADER_DIRS = ["tests/core", "tests/plot", "tests/report", "tests/app"]


def below(layer):
    """The layer and every layer under it."""
    seen, todo = set(), [layer]
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(LAYERS[name])
    return seen


def layer_of(src_relative):
    """The layer of a path under src/, or None."""
    folder = os.path.dirname(src_relative)
    while folder:
        if folder in LAYERS:
            return folder
        folder = os.path.dirname(folder)
    return None


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def resolved(src, folder, included):
    """The include as a path under src/: found beside the including file
    first (as the compiler looks for it), else as written."""
    beside = os.path.normpath(os.path.join(folder, included))
    if os.path.exists(beside):
        return os.path.relpath(beside, src)
    return included


def check_source_tree(root, faults):
    src = os.path.join(root, "src")
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src)
            own = layer_of(relative)
            if own is None:
                faults.append(f"src/{relative}: its folder is in no layer (add it to LAYERS in tools/check-layers.py)")
                continue
            allowed = below(own)
            for number, included in includes(path):
                # A path that climbs folders reaches any layer past the include roots.
                if ".." in included.split("/"):
                    faults.append(f"src/{relative}:{number}: includes {included}; name the header by its folder")
                    continue
                target = resolved(src, folder, included)
                if "/" not in target:
                    continue  # generated beside the build (Version.h)
                theirs = layer_of(target)
                if theirs is not None and theirs not in allowed:
                    faults.append(f"src/{relative}:{number}: {own} includes {included} of {theirs}, "
                                  f"which is not below it")


def cmake_commands(text, command):
    """(first argument, other arguments) of each call of `command`."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b" + command + r"\s*\(([^)]*)\)", text):
        words = m.group(1).split()
        if words:
            yield words[0], words[1:]


def cmake_files(root):
    for top in ("src", "tests", "bench", "tools"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" in names:
                yield folder


def check_targets(root, faults):
    """Libraries link only below; tests and tools include only what they link."""
    sources, links = {}, {}
    for folder in cmake_files(root):
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
        for command in ("add_executable", "add_library", "target_sources"):
            for target, words in cmake_commands(text, command):
                files = [w.replace("${PROJECT_SOURCE_DIR}", root).replace("${CMAKE_SOURCE_DIR}", root)
                         for w in words if w.endswith(".cpp")]
                sources.setdefault(target, []).extend(os.path.join(folder, w) for w in files)
                # Every library of the program stands for a layer.
                if (command == "add_library" and target.startswith("kelvaran") and target not in TARGETS
                        and os.path.relpath(folder, root).split(os.sep)[0] == "src"):
                    faults.append(f"{os.path.relpath(folder, root)}/CMakeLists.txt: {target} is in no layer "
                                  f"(add it to TARGETS in tools/check-layers.py)")
        for target, words in cmake_commands(text, "target_link_libraries"):
            links.setdefault(target, []).extend(w for w in words if w in TARGETS or w.startswith("kelvaran"))
        rel = os.path.relpath(folder, root)
        for target, words in cmake_commands(text, "target_link_libraries"):
            if target in TARGETS:
                own = TARGETS[target]
                for word in words:
                    if word in TARGETS and TARGETS[word] not in below(own):
                        faults.append(f"{rel}/CMakeLists.txt: {target} ({own}) links {word} ({TARGETS[word]}), "
                                      f"which is not below it")

    def reach(target, seen=None):
        """The layers a target sees through what it links."""
        seen = set() if seen is None else seen
        layers = set()
        if target in TARGETS:
            layers |= below(TARGETS[target])
        for linked in links.get(target, []):
            if linked not in seen:
                seen.add(linked)
                layers |= reach(linked, seen)
        return layers

    for target, files in sources.items():
        if target in TARGETS:
            continue  # the libraries' own files are checked by their folder
        allowed = reach(target)
        for path in files:
            check_test_file(root, path, target, allowed, faults, set())


def check_test_file(root, path, target, allowed, faults, seen):
    if path in seen or not os.path.exists(path):
        return
    seen.add(path)
    relative = os.path.relpath(path, root)
    src = os.path.join(root, "src")
    for number, included in includes(path):
        if "/" not in included:
            for folder in [os.path.dirname(path)] + [os.path.join(root, d) for d in TEST_HEADER_DIRS]:
                local = os.path.join(folder, included)
                if os.path.exists(local):
                    check_test_file(root, local, target, allowed, faults, seen)
                    break
            continue
        beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
        if os.path.exists(beside):
            inside = os.path.relpath(beside, src)
            if inside.split(os.sep)[0] != "..":
                included = inside  # a header of src/ reached by a path of its own
            else:
                check_test_file(root, beside, target, allowed, faults, seen)  # another test folder's
                continue
        theirs = layer_of(included)
        if theirs is not None and theirs not in allowed:
            faults.append(f"{relative}:{number}: {target}, which links no {theirs}, includes {included}")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    check_source_tree(root, faults)
    check_targets(root, faults)
    faults = list(dict.fromkeys(faults))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) or link(s) against the layers (see tools/check-layers.py)")
        return 1
    print("layers: no include or link reaches up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
