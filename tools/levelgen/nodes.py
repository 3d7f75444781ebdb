"""Node builders shared by the game-data generators."""


def ref(path):
    """A field that points at an object (or its component) of the same file."""
    return {"ref": path}


def mesh(name, primitive, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, layer=None, **extra):
    """An object drawing one primitive mesh with one material."""
    node = {"name": name, "position": list(position), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": "primitive:" + primitive},
                           {"type": "MeshRenderer", "materials": [material]}]}
    if rotation is not None:
        node["rotation"] = list(rotation)
    if layer is not None:
        node["layer"] = layer
    node.update(extra)
    return node
