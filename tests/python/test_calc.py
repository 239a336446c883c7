"""The chip model's operations by name, as vyrctl calc runs them."""

import pytest
import vyr58641

from conftest import vyrctl


@pytest.mark.parametrize(
    "name, args, kwargs, result",
    [
        ("VOVDIS_setter", [2.5], {}, 5),
        ("VOVDIS_to_voltage", [6], {}, 2.513),
        ("PNx_to_VYR_name", [49, 52, 54, 56, 53], {}, "VYR58641B"),
    ],
)
def test_results_are_python_values_of_vyrctl_calc(name, args, kwargs, result):
    value = vyr58641.calc(name, *args, **kwargs)
    assert value == result and type(value) is type(result)
    assert vyrctl("calc", name, *args).stdout.strip() == str(result)


@pytest.mark.parametrize(
    "name, args",
    [("VOVDIS_setter", [9.9]), ("VOVDIS_seter", [2.5]), ("VOVDIS_to_voltage", [300]), ("VOVDIS_setter", [])],
    ids=["refused value", "unknown name", "no register byte", "missing argument"],
)
def test_refusals_are_argument_errors_with_vyrctl_words(name, args):
    printed = vyrctl("calc", name, *args)
    assert printed.returncode != 0
    with pytest.raises(vyr58641.ArgumentError) as error:
        vyr58641.calc(name, *args)
    assert str(error.value) == printed.stderr.splitlines()[0]
