"""Monitoring runs on the simulated kit's virtual clock: the data log's records, and the chip put
back however the run ends."""

import os
import signal
import threading
from contextlib import contextmanager

import pytest
import vyr58641

from conftest import CONFIG_RESET

DATA_LOG_FIELDS = [
    "TIME", "APM_SRC1_RAW", "APM_SRC1_W", "APM_SRC1_J", "APM_SRC2_RAW", "APM_SRC2_W", "APM_SRC2_J",
    "APM_TOTAL_SRC1_SRC2_W", "TOTAL_ENERGY_ACC_J", "APM_LOAD_RAW", "APM_LOAD_W", "APM_LOAD_J",
    "SRC1_TARGET", "SRC2_TARGET", "STO", "TEMPERATURE",
]


@pytest.fixture
def configured(kit):
    """The kit holding the example configuration, which a run must leave it holding."""
    kit.write(CONFIG_RESET)
    return kit


@contextmanager
def ctrl_c_after(seconds):
    timer = threading.Timer(seconds, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        yield
    finally:
        timer.cancel()


def test_ten_windows_give_ten_records_and_the_chip_back(configured):
    run = configured.monitor(windows=10, alpha_src1=1e-9, alpha_src2=1e-9, alpha_load=1e-9)
    records = [next(run)]
    # The run's set-up is not the configuration: only the restore gives it back.
    assert any(line.startswith("APM_MODE") for line in configured.verify(CONFIG_RESET))
    records += list(run)
    assert len(records) == 10
    assert all(list(record) == DATA_LOG_FIELDS for record in records)
    times = [record["TIME"] for record in records]
    assert times[0] == 0 and times == sorted(times) and 2.0 < times[-1] < 2.2
    last = records[-1]
    assert last["APM_SRC1_W"] == pytest.approx(last["APM_SRC1_RAW"] * 1e-9, rel=1e-4)
    assert 2.4 < last["STO"] < 4.6 and isinstance(last["TEMPERATURE"], float)
    assert configured.verify(CONFIG_RESET) == []

    summary = run.summary
    assert summary["windows"]["received"] == 10 and summary["windows"]["missed"] == 0
    assert summary["channels"]["SRC1"]["energy_j"] == pytest.approx(last["APM_SRC1_J"], rel=1e-3)
    assert run.summary_text.startswith("Run summary\n")
    assert len(run.registers_backup) == 49
    with pytest.raises(StopIteration):
        next(run)


def test_seconds_end_the_run_on_the_kit_clock(configured):
    assert 4 <= len(list(configured.monitor(seconds=1.0))) <= 5
    assert configured.verify(CONFIG_RESET) == []


def leave_by_break(run):
    for index, _ in enumerate(run):
        if index == 2:
            break


def leave_by_exception(run):
    with pytest.raises(RuntimeError):
        for _ in run:
            raise RuntimeError("the bench's instrument failed")


def leave_by_close(run):
    next(run)
    run.close()
    with pytest.raises(StopIteration):
        next(run)


def leave_by_ctrl_c(run):
    with ctrl_c_after(0.3), pytest.raises(KeyboardInterrupt):
        for _ in run:
            pass


@pytest.mark.parametrize("leave", [leave_by_break, leave_by_exception, leave_by_close, leave_by_ctrl_c])
def test_every_way_out_of_the_loop_puts_the_chip_back(configured, leave):
    leave(configured.monitor())
    assert configured.verify(CONFIG_RESET) == []


def test_closing_the_kit_ends_its_run_first(configured):
    run = configured.monitor()
    next(run)
    configured.close()
    with pytest.raises(StopIteration):
        next(run)


def test_one_run_at_a_time(configured):
    with configured.monitor() as first:
        next(first)
        with pytest.raises(vyr58641.ArgumentError, match="already monitoring"):
            next(configured.monitor())
        next(first)
    assert configured.verify(CONFIG_RESET) == []


def test_a_capacitance_adds_the_autonomy_to_the_summary(configured):
    run = configured.monitor(windows=3, capacitance=0.1)
    list(run)
    assert run.summary["autonomy"]["estimate"] in ("full_in", "energy_neutral", "load_disconnects_in")
    assert run.summary["storage"]["capacitance_f"] == 0.1


@pytest.mark.parametrize(
    "options, message",
    [
        ({"windows": 0}, "windows: 0 is not a whole number above 0"),
        ({"seconds": -1.0}, r"seconds: -1\.0 is not a number above 0"),
        ({"capacitance": 0.0}, "the storage capacitance must be a number of farads above 0"),
    ],
)
def test_limits_are_checked_before_the_chip_is_touched(configured, options, message):
    with pytest.raises(vyr58641.ArgumentError, match=message):
        configured.monitor(**options)
