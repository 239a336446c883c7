"""The VYR58641B energy-harvesting PMIC on its evaluation kit, for scripts, notebooks and benches."""

import os
from collections.abc import Iterator, Mapping
from types import TracebackType
from typing import Any, overload

__version__: str

_ConfigLike = Mapping[str, Any] | str | os.PathLike[str]
_Value = None | bool | int | float | str | list[Any] | dict[Any, Any]

class Error(Exception):
    """Every failure of the module: its message is the one vyrctl prints."""

class ConfigError(Error):
    """A configuration or sweep refused; findings holds the warnings told before the refusal."""

    findings: list[str]

class KitError(Error):
    """The kit did not answer, or its port could not be opened; cause is the line that says why."""

    cause: str

class ReadBackError(Error):
    """The chip holds other values than those written; differences has one line per setting or register."""

    differences: list[str]

class ChipError(Error):
    """The chip did not take the monitoring set-up, sent no window, or does not hold its registers after a restore."""

class ArgumentError(Error, ValueError):
    """A call with an argument the tool refuses: an unknown name, a value out of range."""

class ConfigWarning(UserWarning):
    """A finding that does not stop the operation."""

class Config(dict[str, Any]):
    """A configuration's settings by key; findings lists its warnings and notes."""

    findings: list[str]

def load_config(path: str | os.PathLike[str], *, force: bool = False) -> Config: ...
def check_config(config: _ConfigLike, *, force: bool = False) -> list[str]: ...
def register_image(config: _ConfigLike, *, force: bool = False) -> bytes: ...
def image_formats(config: _ConfigLike, format: str, *, bus: int | None = None, force: bool = False) -> str: ...
def calc(name: str, *args: _Value, **kwargs: _Value) -> _Value: ...

class MonitorRun:
    """A monitoring run: one dict of the data log's fields per measurement window."""

    def __iter__(self) -> MonitorRun: ...
    def __next__(self) -> dict[str, float | int | str]: ...
    def close(self) -> None: ...
    def __enter__(self) -> MonitorRun: ...
    def __exit__(
        self,
        type: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None: ...
    @property
    def summary(self) -> dict[str, Any] | None: ...
    @property
    def summary_text(self) -> str | None: ...
    @property
    def registers_backup(self) -> bytes | None: ...

class Characterisation:
    """What a characterisation measured: one dict per combination, in the sweep's order."""

    @property
    def rows(self) -> list[dict[str, Any]]: ...
    @property
    def ranked(self) -> list[dict[str, Any]]: ...
    @property
    def best(self) -> dict[str, Any] | None: ...
    @property
    def not_measured(self) -> list[int]: ...
    @property
    def notes(self) -> list[str]: ...
    @property
    def table(self) -> str: ...
    @property
    def metric(self) -> str: ...
    @property
    def registers_backup(self) -> bytes: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[dict[str, Any]]: ...
    @overload
    def __getitem__(self, index: int) -> dict[str, Any]: ...
    @overload
    def __getitem__(self, index: slice) -> list[dict[str, Any]]: ...

class Kit:
    """The VYR58641B on its evaluation kit, opened with Kit.open and used until closed."""

    @staticmethod
    def open(
        port: str | os.PathLike[str] | None = None,
        bridge: str = "sc18im704",
        *,
        bus: int | None = None,
        psu: float | None = None,
        clock: str = "real",
        steady: bool = False,
        stuck_register: str | int | None = None,
    ) -> Kit: ...
    def read(self, start: int = 0, count: int = 49) -> bytes: ...
    def read_decoded(
        self,
        *,
        rth0: float = 10000.0,
        beta: float = 3380.0,
        rdiv: float = 22000.0,
        t0: float = 298.15,
        alpha_src1: float | None = None,
        alpha_src2: float | None = None,
        alpha_load: float | None = None,
    ) -> dict[str, dict[str, Any]]: ...
    def write(self, config: _ConfigLike, *, force: bool = False) -> None: ...
    def set(self, register: str | int, value: int | str) -> None: ...
    def dump(
        self,
        path: str | os.PathLike[str] | None = None,
        *,
        rth0: float = 10000.0,
        beta: float = 3380.0,
        rdiv: float = 22000.0,
        t0: float = 298.15,
    ) -> Config: ...
    def verify(self, config: _ConfigLike) -> list[str]: ...
    def monitor(
        self,
        *,
        seconds: float | None = None,
        windows: int | None = None,
        alpha_src1: float | None = None,
        alpha_src2: float | None = None,
        alpha_load: float | None = None,
        i5v_cc: float | None = None,
        rth0: float | None = None,
        beta: float | None = None,
        rdiv: float | None = None,
        t0: float | None = None,
        capacitance: float | None = None,
    ) -> MonitorRun: ...
    def characterise(
        self,
        sweep: _ConfigLike,
        *,
        settle: float | None = None,
        windows: int = 20,
        metric: str = "harvested",
        repeat: int = 1,
        force: bool = False,
        alpha_src1: float | None = None,
        alpha_src2: float | None = None,
        alpha_load: float | None = None,
        i5v_cc: float | None = None,
        rth0: float | None = None,
        beta: float | None = None,
        rdiv: float | None = None,
        t0: float | None = None,
    ) -> Characterisation: ...
    def close(self) -> None: ...
    @property
    def closed(self) -> bool: ...
    def __enter__(self) -> Kit: ...
    def __exit__(
        self,
        type: type[BaseException] | None,
        value: BaseException | None,
        traceback: TracebackType | None,
    ) -> None: ...
