#!/usr/bin/env python3
"""Disassembles each kernel build's objects and fails when one holds an instruction above its level, a
fused multiply-add, or a weak definition that the linker could merge across builds.
Usage: check_instruction_levels.py <build dir of audioengine/kernels>"""
import glob
import os
import re
import subprocess
import sys

SSE3 = {"addsubps", "addsubpd", "haddps", "haddpd", "hsubps", "hsubpd", "lddqu", "movddup", "movshdup",
        "movsldup", "fisttp", "monitor", "mwait"}
SSSE3 = {"pabsb", "pabsw", "pabsd", "palignr", "phaddw", "phaddd", "phaddsw", "phsubw", "phsubd", "phsubsw",
         "pmaddubsw", "pmulhrsw", "pshufb", "psignb", "psignw", "psignd"}
SSE41 = {"blendpd", "blendps", "blendvpd", "blendvps", "dppd", "dpps", "extractps", "insertps", "movntdqa",
         "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq", "pextrb", "pextrd", "pextrq", "phminposuw",
         "pinsrb", "pinsrd", "pinsrq", "pmaxsb", "pmaxsd", "pmaxud", "pmaxuw", "pminsb", "pminsd", "pminud",
         "pminuw", "pmuldq", "pmulld", "ptest", "roundpd", "roundps", "roundsd", "roundss"}
SSE41_PREFIXES = ("pmovsx", "pmovzx")
SSE42 = {"pcmpgtq", "pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "crc32", "popcnt"}
# Fused multiply-add, half-float conversion and the BMI/LZCNT integer instructions (exact mnemonics, with
# or without an operand-size suffix).
ABOVE_AVX2_PREFIXES = ("vfmadd", "vfmsub", "vfnmadd", "vfnmsub", "vcvtph2ps", "vcvtps2ph")
ABOVE_AVX2 = {"andn", "bextr", "blsi", "blsmsk", "blsr", "tzcnt", "bzhi", "mulx", "pdep", "pext", "rorx",
              "sarx", "shlx", "shrx", "lzcnt"}
FMA = ("vfmadd", "vfmsub", "vfnmadd", "vfnmsub", "vfmaddsub", "vfmsubadd")


def mnemonics(path):
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", path], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        parts = line.split("\t")
        if len(parts) < 2 or not re.match(r"^\s*[0-9a-f]+:", parts[0]):
            continue
        text = parts[-1].strip()
        if not text:
            continue
        words = text.split()
        op = words[0]
        if op in ("rep", "repz", "repnz", "lock", "notrack", "bnd", "data16") and len(words) > 1:
            op = words[1]
        yield op, text


def shared_inline_symbols(path):
    """Weak definitions of a build's object outside the build's own namespaces: the linker keeps one copy of
    each for the whole program, so one compiled for a higher level could end up called from a lower build."""
    out = subprocess.run(["nm", "-C", path], capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines()
            if re.match(r"^[0-9a-f]* *[WVu] ", line) and "Morvellan::Kernels::build" not in line]


def above_level(level, op, text):
    base = op[1:] if op.startswith("v") else op
    uses_vex = op.startswith("v") or "%ymm" in text
    if "%zmm" in text or re.search(r"%k[0-7]", text) or op.startswith(ABOVE_AVX2_PREFIXES):
        return True
    if op in ABOVE_AVX2 or (op[-1:] in ("l", "q") and op[:-1] in ABOVE_AVX2):
        return True
    if level == "avx2":
        return False
    if uses_vex:
        return True
    if level == "sse42":
        return False
    if base in SSE42 or base in SSE41 or base.startswith(SSE41_PREFIXES):
        return True
    if level == "ssse3":
        return False
    return base in SSSE3 or base in SSE3


def main():
    root = sys.argv[1]
    failures = []
    checked = 0
    levels = {"baseline": "baseline", "sse2": "sse2", "ssse3": "ssse3", "sse42": "sse42", "avx2": "avx2"}
    for name, level in levels.items():
        objects = glob.glob(os.path.join(root, "CMakeFiles", f"audioengine_kernels_{name}.dir", "**", "*.o"),
                            recursive=True)
        if not objects:
            failures.append(f"no objects of the {name} build under {root}")
        for path in objects:
            for symbol in shared_inline_symbols(path):
                failures.append(f"{name}: {os.path.basename(path)}: weak definition {symbol}")
            for op, text in mnemonics(path):
                checked += 1
                if op.startswith(FMA) or above_level(level, op, text):
                    failures.append(f"{name}: {os.path.basename(path)}: {text}")
    # The dispatch units are compiled for the platform minimum.
    for path in glob.glob(os.path.join(root, "CMakeFiles", "audioengine_kernels.dir", "**", "*.o"), recursive=True):
        for op, text in mnemonics(path):
            checked += 1
            if above_level("sse2", op, text):
                failures.append(f"dispatch: {os.path.basename(path)}: {text}")
    if failures:
        print("\n".join(failures[:50]))
        print(f"{len(failures)} instructions above their build's level")
        return 1
    print(f"{checked} instructions checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
