#!/usr/bin/env python3
"""Writes the committed seed corpus: calls in the harnesses' byte format
(fuzz_call.cpp, fuzz_arrays.cpp), one file per call. Run from anywhere."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUTS = {2: 0, 1: 3, 0: 4, 3: 5}
INPUTS = {3: 0, 0: 4, 1: 5, 2: 6, 4: 7}
CLASSES = {"double": 0, "single": 128, "int8": 129, "uint8": 130, "int16": 131, "uint16": 132,
           "int32": 133, "uint32": 134, "int64": 135, "uint64": 136, "char": 137, "logical": 138,
           "cell": 139, "struct": 140, "function": 141}
HUGE = [0, 1, 2, 7, 50000, 65536, 1000000, 2**31 - 1, 2**31, 2**32 + 3, 3000000000, 2**40]
PATTERN = {"count": 0, "repeat": 1, "colors": 2, "halves": 3}


def value(v):
    if isinstance(v, int) and -2 <= v <= 9:
        return bytes([v + 2])
    if isinstance(v, int) and 0 <= v <= 255:
        return bytes([96, v])
    return bytes([232]) + struct.pack("<d", v)


def values(vs):
    out = bytes([len(vs)])
    for v in vs:
        out += value(v)
    return out


def full(cls="double", shape=(1, 1), vs=(), complex_=False, fill="count", imag=0):
    flags = (PATTERN[fill] << 6) | (1 if complex_ else 0)
    rows, cols = shape
    if (rows, cols) == (1, 1):
        kind = bytes([0])
    elif rows == 1 and cols <= 32:
        kind = bytes([1, cols])
    elif cols == 1 and rows <= 32:
        kind = bytes([2, rows])
    elif rows == 1:
        kind = bytes([4]) + struct.pack("<H", cols)
    elif cols == 1:
        kind = bytes([5]) + struct.pack("<H", rows)
    elif rows == 0 and cols in HUGE:
        kind = bytes([6, 1, HUGE.index(cols)])
    elif cols == 0 and rows in HUGE:
        kind = bytes([6, 0, HUGE.index(rows)])
    else:
        kind = bytes([3, rows, cols])
    out = bytes([CLASSES[cls], flags]) + kind + values(list(vs))
    return out + (bytes([imag]) if complex_ else b"")


def sparse(huge_rows, cols, nonzeros, vs=()):
    return bytes([0, 0x08, HUGE.index(huge_rows), cols, 0, nonzeros]) + values(list(vs))


def call(outputs, inputs, failing=0):
    head = bytes([OUTPUTS[outputs], INPUTS[len(inputs)], 0 if failing == 0 else 191 + failing])
    return head + b"".join(inputs)


def write(module, name, data):
    folder = os.path.join(HERE, "corpus", module)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def orrimund():
    k = lambda v: full(vs=[v])
    write("orrimund", "worked_case", call(2, [full(shape=(1, 4), vs=[1, 2, 3, 4]), k(2),
                                              full(shape=(4, 1), vs=[0.9, 0.5, 0.2, 0.1])]))
    write("orrimund", "certain_items", call(2, [full(shape=(1, 3), vs=[1, 2, 3]), k(2),
                                                full(shape=(3, 1), vs=[1, 0.5, 0])]))
    write("orrimund", "general_int16", call(2, [full("int16", (1, 9), fill="count"), k(6),
                                                full(shape=(9, 1), fill="halves")]))
    write("orrimund", "general_refused_f", call(1, [full("uint8", (1, 8)), k(7), full()], failing=2))
    write("orrimund", "short_input", call(2, [full(shape=(1, 3), vs=[10, 20, 30]), k(4), full(shape=(3, 1))]))
    write("orrimund", "guard_refuses", call(1, [full("int8", (1, 2000)), k(3), full()]))
    write("orrimund", "char_column", call(2, [full("char", (2, 3), vs=[97, 98, 99, 1, 2, 3]), k(1),
                                              full(shape=(3, 1), fill="halves")]))
    write("orrimund", "sparse_x", call(2, [sparse(2**31, 1, 2, [1, 2]), k(2), full()]))
    write("orrimund", "three_outputs", call(3, [full(shape=(1, 3)), k(2), full()]))
    write("orrimund", "complex_row", call(1, [full(shape=(1, 4), complex_=True, imag=5), k(4), full()]))
    write("orrimund", "underflow", call(2, [full(shape=(1, 3), vs=[1, 2, 3]), k(2),
                                            full(shape=(1200, 1), vs=[0.9, 0.5, 0.2], fill="halves")]))
    write("orrimund", "logical_k5", call(2, [full("logical", (1, 12), fill="colors"), k(5),
                                             full("logical", (2, 1), vs=[1, 0])]))
    write("orrimund", "k_rounding", call(1, [full(shape=(1, 5)), k(2**31 - 0.5), full()]))
    write("orrimund", "bad_p", call(2, [full(shape=(1, 5)), k(2), full("cell", (1, 1))]))
    for cls in ("single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "logical"):
        write("orrimund", "p_" + cls, call(2, [full(cls, (1, 6)), k(3), full(cls, (6, 1), vs=[1, 0, 1, 0, 0, 1])]))


def calvetta():
    ln2, ln3 = math.log(2), math.log(3)
    params = lambda a, b: full(shape=(1, 2), vs=[a, b])
    col = lambda vs, cls="double": full(cls, (len(vs), 1), vs=vs)
    write("calvetta", "five_items", call(2, [params(ln2, ln3), col([6, 2, 10, 5, 7]), col([3, 3, 3, 3, 3])]))
    write("calvetta", "raw_rows", call(2, [params(0, ln3), col([3.4, 4.4, 5.4]), col([2, 2, 2])]))
    write("calvetta", "indexed_grid", call(2, [params(0.3, -0.7), full(shape=(400, 1), fill="count"),
                                               full(shape=(400, 1), fill="colors")]))
    write("calvetta", "converted_refused", call(2, [params(ln2, 0), col([1, 5, 9, 6, 7, 2], "int32"),
                                                    col([1, 1, 2, 3, 1, 7], "uint8")], failing=1))
    write("calvetta", "no_items", call(2, [full("cell"), full(shape=(0, 1)), sparse(7, 0, 0)]))
    write("calvetta", "bad_call", call(1, [params(0, 0), col([1])]))
    write("calvetta", "no_columns", call(2, [params(0, 0), full(shape=(2**31 - 1, 0)), col([1])]))
    write("calvetta", "overflowing_weights", call(2, [params(1000, 0), col([1, 5]), col([1, 1])]))
    write("calvetta", "range_edges", call(2, [params(ln2, ln3), col([2147483644.0, float("nan"), 2147483647.0,
                                                                     2147483647.5, -1, 4]), col([1, 1, 1, 0, 8, 7.5])]))
    write("calvetta", "crowded", call(2, [params(0.5, 0.25), full(shape=(600, 1), vs=[1, 2, 5, 6], fill="repeat"),
                                          full(shape=(600, 1), fill="colors")]))


orrimund()
calvetta()
