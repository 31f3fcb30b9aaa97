"""A glTF 2.0 binary (.glb) writer in the standard library, for the small generated models: one
buffer that views and accessors are added to, and the file with its JSON and binary chunks."""

import json
import struct

FLOAT, UBYTE, USHORT = 5126, 5121, 5123
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Buffer:
    def __init__(self):
        self.blob = bytearray()
        self.views = []
        self.accessors = []

    def add(self, data, target=None):
        """A view of `data`, four-byte aligned; its index."""
        while len(self.blob) % 4:
            self.blob.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)})
        if target:
            self.views[-1]["target"] = target
        self.blob.extend(data)
        return len(self.views) - 1

    def accessor(self, values, kind, component, fmt, target=None, bounds=False):
        """An accessor of `values` (tuples or numbers packed by `fmt`), with min and max when asked; its index."""
        data = b"".join(struct.pack("<" + fmt, *(v if isinstance(v, tuple) else (v,))) for v in values)
        entry = {"bufferView": self.add(data, target), "componentType": component, "count": len(values),
                 "type": kind}
        if bounds:
            entry["min"] = [min(v[k] for v in values) for k in range(3)]
            entry["max"] = [max(v[k] for v in values) for k in range(3)]
        self.accessors.append(entry)
        return len(self.accessors) - 1

    def write(self, path, doc):
        """Writes `doc` (accessors, views and the buffer filled in here) with the buffer as a .glb file;
        returns the file's size."""
        doc = dict(doc, accessors=self.accessors, bufferViews=self.views, buffers=[{"byteLength": len(self.blob)}])
        text = json.dumps(doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        blob = self.blob + b"\x00" * (-len(self.blob) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)
        return 12 + len(body)
