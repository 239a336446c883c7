"""Fixtures of the vyr58641 module's tests: the source tree, vyrctl beside the module, and a
simulated kit of the test's own on a virtual clock."""

import os
import subprocess
from pathlib import Path

import pytest
import vyr58641

SOURCE_DIR = Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE_DIR / "examples"
CONFIG_RESET = EXAMPLES / "config_reset.yaml"
# CTest names the vyrctl it built; by hand, it is the one of the module's build tree
# (build/<preset>/python beside build/<preset>/bin).
VYRCTL = Path(os.environ.get("VYRCTL", Path(vyr58641.__file__).resolve().parents[1] / "bin" / "vyrctl"))


@pytest.fixture(autouse=True)
def own_config_folder(tmp_path, monkeypatch):
    """The tool keeps config.yaml, the saved monitoring entries and the simulated kit's state in
    its configuration folder: each test has one of its own."""
    folder = tmp_path / "config"
    folder.mkdir()
    monkeypatch.setenv("XDG_CONFIG_HOME", str(folder))
    return folder


@pytest.fixture
def kit():
    with vyr58641.Kit.open("SIM", clock="virtual", steady=True) as opened:
        yield opened


def vyrctl(*args):
    return subprocess.run([str(VYRCTL), *map(str, args)], capture_output=True, text=True, env=os.environ)


def config_with(**changes):
    """The example configuration with some settings changed, as a script builds one."""
    config = dict(vyr58641.load_config(CONFIG_RESET))
    for key, value in changes.items():
        assert key in config, key
        config[key] = value
    return config
