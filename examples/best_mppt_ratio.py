"""The SRC1 MPPT ratio that harvests most, measured on the steady simulated kit.

From the source folder, after a build: PYTHONPATH=build/dev/python python3 examples/best_mppt_ratio.py
On the real kit, open its port instead: vyr58641.Kit.open("ttyUSB0").
"""
from pathlib import Path

import vyr58641

SWEEP = Path(__file__).with_name("characterise_src1.yaml")

with vyr58641.Kit.open("SIM", clock="virtual", steady=True) as kit:
    result = kit.characterise(SWEEP, windows=10)
print(result.best["SRC1_MPPT_RATIO"])
