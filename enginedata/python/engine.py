# Engine support code, run in the main module when the interpreter starts.
# Math3d holds the value classes that the engine converts engine values to and
# from; their str() is the comma form the engine reads back (numbers as single
# precision floats, with at most 8 digits after the point and at least one).
import re
import struct

import EngineDebugger

Debugger = EngineDebugger


def _number_text(value):
    single = struct.unpack("f", struct.pack("f", float(value)))[0]
    text = "%.8f" % single
    text = text.rstrip("0")
    if text.endswith("."):
        text += "0"
    if text == "-0.0":
        text = "0.0"
    return text


def _numbers_text(values):
    return ",".join(_number_text(v) for v in values)


_LEADING_NUMBER = re.compile(r"\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?")


def _atof(text):
    # As the C library reads it: the leading number, 0.0 without one.
    match = _LEADING_NUMBER.match(text)
    return float(match.group(0)) if match else 0.0


def _parse_numbers(text, count):
    parts = str(text).split(",")
    return [_atof(parts[i]) if i < len(parts) else 0.0 for i in range(count)]


class _Fields(object):
    _names = ()

    def __init__(self, *values):
        for i, name in enumerate(self._names):
            setattr(self, name, float(values[i]) if i < len(values) else 0.0)

    def _values(self):
        return [getattr(self, name) for name in self._names]

    def FromString(self, text):
        for name, value in zip(self._names, _parse_numbers(text, len(self._names))):
            setattr(self, name, value)
        return self

    def __str__(self):
        return _numbers_text(self._values())

    def __repr__(self):
        return "%s(%s)" % (type(self).__name__, str(self))


class _Rows(object):
    _size = 4

    def __init__(self, *values):
        n = self._size
        self.m = [[1.0 if i == j else 0.0 for j in range(n)] for i in range(n)]
        for k, value in enumerate(values[: n * n]):
            self.m[k // n][k % n] = float(value)

    def FromString(self, text):
        n = self._size
        numbers = _parse_numbers(text, n * n)
        self.m = [[numbers[i * n + j] for j in range(n)] for i in range(n)]
        return self

    def __str__(self):
        return _numbers_text([v for row in self.m for v in row])

    def __repr__(self):
        return "%s(%s)" % (type(self).__name__, str(self))


class _Math3d(object):
    class Vector2(_Fields):
        _names = ("x", "y")

    class Vector3(_Fields):
        _names = ("x", "y", "z")

    class Vector4(_Fields):
        _names = ("x", "y", "z", "w")

    class Quaternion(_Fields):
        _names = ("x", "y", "z", "w")

        def __init__(self, *values):
            _Fields.__init__(self, *values)
            if not values:
                self.w = 1.0

    class Color(_Fields):
        _names = ("r", "g", "b", "a")

        def __init__(self, *values):
            _Fields.__init__(self, *values)
            if not values:
                self.a = 1.0

    class Plane(_Fields):
        _names = ("a", "b", "c", "d")

    class Matrix(_Rows):
        _size = 4

    class Matrix3(_Rows):
        _size = 3


Math3d = _Math3d


class _BoundingBoxMath(object):
    class BoundingBox(object):
        def __init__(self, *values):
            numbers = [float(v) for v in values[:6]] + [0.0] * (6 - len(values[:6]))
            self.min = Math3d.Vector3(*numbers[:3])
            self.max = Math3d.Vector3(*numbers[3:])

        def FromString(self, text):
            numbers = _parse_numbers(text, 6)
            self.min = Math3d.Vector3(*numbers[:3])
            self.max = Math3d.Vector3(*numbers[3:])
            return self

        def __str__(self):
            return _numbers_text(self.min._values() + self.max._values())

        def __repr__(self):
            return "BoundingBox(%s)" % str(self)


BoundingBoxMath = _BoundingBoxMath
