"""Characterisations on the steady simulated kit through the characterisation core."""

import os
import signal
import subprocess
import sys
import threading

import pytest
import vyr58641

from conftest import CONFIG_RESET, EXAMPLES, config_with

SWEEP = EXAMPLES / "characterise_src1.yaml"


def test_the_src1_ratios_rank_80_first_and_the_chip_is_put_back(kit):
    kit.write(CONFIG_RESET)
    result = kit.characterise(SWEEP, windows=10)
    assert [row["step"] for row in result] == list(range(1, 8))
    assert result.ranked[0]["swept"] == {"SRC1_MPPT_RATIO": 80} == result.best
    assert all(row["valid"] and row["windows"] == 10 for row in result.rows)
    assert result.ranked[0]["harvested_avg_W"] == max(row["harvested_avg_W"] for row in result.rows)
    assert result.table.splitlines()[-1].endswith("SRC1_MPPT_RATIO 80")
    assert result.not_measured == [] and result.metric == "harvested"
    assert result.notes[0].startswith("SRC1_MPPT_PERIOD 116 ms runs as 233 ms")
    assert kit.verify(CONFIG_RESET) == []


def test_ctrl_c_stops_the_run_keeping_what_was_measured(kit):
    kit.write(CONFIG_RESET)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt) as stopped:
            kit.characterise(SWEEP, windows=3000)
    finally:
        timer.cancel()
    measured = stopped.value.characterisation
    assert len(measured) + len(measured.not_measured) == 7 and measured.not_measured
    assert kit.verify(CONFIG_RESET) == []


def test_a_sweep_the_run_cannot_take_is_refused_before_anything_is_written(kit):
    kit.write(CONFIG_RESET)
    with pytest.raises(vyr58641.ConfigError, match="APM_MODE cannot be swept in a characterisation"):
        kit.characterise(config_with(APM_MODE=["power", "counter"], SRC1_MPPT_RATIO=[35, 50]))
    with pytest.raises(vyr58641.ArgumentError, match="metric must be src1, src2, harvested, load or net"):
        kit.characterise(SWEEP, metric="best")
    assert kit.verify(CONFIG_RESET) == []


def test_the_example_prints_the_best_ratio():
    env = dict(os.environ, PYTHONPATH=os.path.dirname(vyr58641.__file__))
    printed = subprocess.run([sys.executable, str(EXAMPLES / "best_mppt_ratio.py")], capture_output=True, text=True,
                             env=env)
    assert printed.returncode == 0, printed.stderr
    assert printed.stdout == "80\n"
