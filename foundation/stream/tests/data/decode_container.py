"""Decodes a big-endian container file written by the program, independently of its reader.

Usage: decode_container.py FILE
Prints the form, every "ROOT" chunk's name and class name, and for every "ARCH" chunk the class
of the object record that opens it (after any ancestor records) with the object's data in hex.
"""
import struct
import sys


def class_record(payload, pos):
    length = struct.unpack_from(">i", payload, pos)[0]
    name = payload[pos + 4:pos + 4 + length]
    assert name.endswith(b"\0")
    return name[:-1].decode("ascii"), pos + 4 + length + 2


def main():
    data = open(sys.argv[1], "rb").read()
    ident, form_size, form_type = struct.unpack_from(">4sI4s", data, 0)
    assert ident == b"RIFF", ident
    assert form_size == len(data) - 12, (form_size, len(data))
    print(ident.decode(), form_type.decode())
    pos = 12
    while pos < len(data):
        chunk_id, size = struct.unpack_from(">4sI", data, pos)
        payload = data[pos + 8:pos + 8 + size]
        assert len(payload) == size
        if chunk_id == b"ROOT":
            n = struct.unpack_from(">i", payload, 0)[0]
            name = payload[4:4 + n].decode()
            m = struct.unpack_from(">i", payload, 4 + n)[0]
            cls = payload[8 + n:8 + n + m].decode()
            assert 8 + n + m == size
            print("ROOT", name, cls)
        elif chunk_id == b"ARCH":
            at = 0
            word = struct.unpack_from(">i", payload, at)[0]
            while word == -2:
                _, at = class_record(payload, at + 4)
                word = struct.unpack_from(">i", payload, at)[0]
            assert word == -1, word
            cls, at = class_record(payload, at + 4)
            object_size = struct.unpack_from(">I", payload, at)[0]
            body = payload[at + 4:at + 4 + object_size]
            assert at + 4 + object_size == size
            print("ARCH class", cls, "data", body.hex())
        pos += 8 + size


if __name__ == "__main__":
    main()
