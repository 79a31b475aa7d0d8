"""Decodes a 32-bit binary object archive written by the program, independently of its reader.

Usage: decode_archive.py FILE little|big
Prints one line per record: ancestor class records, new class records with their object data,
object back-references and class back-references with their data.
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    order = ">" if sys.argv[2] == "big" else "<"
    pos = 0

    def take(fmt):
        nonlocal pos
        values = struct.unpack_from(order + fmt, data, pos)
        pos += struct.calcsize(order + fmt)
        return values[0]

    def class_name():
        nonlocal pos
        length = take("i")
        raw = data[pos:pos + length]
        pos += length
        assert raw.endswith(b"\0"), "class name without its zero"
        return raw[:-1].decode("ascii")

    def payload():
        nonlocal pos
        size = take("I")
        chunk = data[pos:pos + size]
        assert len(chunk) == size, "object data beyond the end"
        pos += size
        return size, chunk.hex()

    while pos < len(data):
        at = pos
        word = take("i")
        if word == -2:
            name = class_name()
            print(f"ancestor {name} {take('h')} @{at}")
        elif word == 0:
            print("null")
        elif word > 0:
            print(f"object @{word}")
        elif word == -1:
            name = class_name()
            version = take("h")
            size, hexdata = payload()
            print(f"class {name} {version} @{at} size {size} data {hexdata}")
        else:
            size, hexdata = payload()
            print(f"class-ref @{word & 0x7FFFFFFF} size {size} data {hexdata}")


if __name__ == "__main__":
    main()
