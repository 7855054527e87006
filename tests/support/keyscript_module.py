"""tools/keyscript, the key script compiler, as a module for the tests: it is
a program without a .py ending, which import cannot find by name."""
import importlib.machinery
import importlib.util
import pathlib

KEYSCRIPT = pathlib.Path(__file__).resolve().parents[2] / "tools" / "keyscript"


def load_keyscript():
    loader = importlib.machinery.SourceFileLoader("keyscript", str(KEYSCRIPT))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("keyscript", loader))
    loader.exec_module(module)
    return module


keyscript = load_keyscript()
