"""The kit through the module: the same reads, writes and messages as vyrctl on the same kit."""

import json
import os
import subprocess
import sys

import pytest
import vyr58641

from conftest import CONFIG_RESET, config_with, vyrctl


def test_write_verify_dump_round_trip(kit):
    config = config_with(VOVDIS=2.456, SRC1_MPPT_RATIO=80, BUCK_VLOAD=1.8)
    kit.write(config)
    assert kit.verify(config) == []
    image = vyr58641.register_image(config)
    assert kit.read(5, 1) == image[5:6]
    dumped = kit.dump()
    assert dumped.findings == []
    assert dumped["SRC1_MPPT_RATIO"] == 80 and dumped["BUCK_VLOAD"] == 1.8
    assert vyr58641.register_image(dumped) == image


def test_dump_writes_a_file_that_loads_as_it_returned(kit, tmp_path):
    kit.write(CONFIG_RESET)
    path = tmp_path / "chip.yaml"
    assert dict(kit.dump(path)) == dict(vyr58641.load_config(path))


def test_verify_tells_each_setting_the_chip_does_not_hold(kit):
    kit.write(CONFIG_RESET)
    kit.set("VOVDIS", 7)
    assert kit.verify(CONFIG_RESET) == ["VOVDIS: the file asks 2.513 V, the chip holds 2.531 V (0x06 / 0x07)"]


def test_a_stuck_register_is_a_read_back_error():
    with vyr58641.Kit.open("SIM", clock="virtual", stuck_register="VOVDIS") as kit:
        with pytest.raises(vyr58641.ReadBackError) as error, pytest.warns(vyr58641.ConfigWarning):
            kit.write(config_with(VOVDIS=2.45))
        assert error.value.differences == ["VOVDIS: wrote 2.456 V (2.45 in the file), read back 2.513 V (0x03 / 0x06)"]
        assert str(error.value).splitlines() == [
            "The registers read back differ from those written:", "  " + error.value.differences[0]]
        with pytest.raises(vyr58641.ReadBackError, match=r"^Register 0x05 \(VOVDIS\): wrote 0x09, read back 0x06\.$"):
            kit.set("VOVDIS", 9)


@pytest.mark.parametrize(
    "register, value, message",
    [
        ("VOVCH", 256, r"Value out of range: must be in range 0x00 - 0xFF \(0 to 255\) \(register 0x07\)"),
        ("VOVCHH", 1, "no register 'VOVCHH'; did you mean 'VOVCH'?"),
        ("STATUS0", 1, r"STATUS0 \(0x\w\w\) is read-only"),
    ],
)
def test_set_refuses_what_vyrctl_set_refuses(kit, register, value, message):
    with pytest.raises(vyr58641.ArgumentError, match=message):
        kit.set(register, value)


def test_set_takes_names_addresses_and_the_raw_tab_forms(kit):
    kit.set("VOVCH", "0x4B")
    kit.set(5, "0b111")
    assert kit.read(5, 3) == bytes([7, vyr58641.register_image(CONFIG_RESET)[6], 0x4B])


def test_read_decoded_gives_what_vyrctl_read_decode_gives_on_the_shared_kit():
    with vyr58641.Kit.open("SIM") as kit:
        kit.write(CONFIG_RESET)
        decoded = kit.read_decoded()
    printed = vyrctl("read", "--port", "SIM", "--decode", "--format", "json")
    assert printed.returncode == 0, printed.stderr
    settings = json.loads(printed.stdout)["settings"]
    assert decoded.keys() == settings.keys()
    for key in vyr58641.load_config(CONFIG_RESET):
        if key in settings:
            assert decoded[key] == settings[key], key


def test_a_port_that_does_not_exist_is_told_as_vyrctl_tells_it():
    printed = vyrctl("read", "--port", "ttyVYRNONE")
    with pytest.raises(vyr58641.KitError) as error:
        vyr58641.Kit.open("ttyVYRNONE")
    assert str(error.value) == printed.stderr.strip()
    assert error.value.cause == printed.stderr.splitlines()[-1]
    assert "Kit ports found: SIM" in error.value.cause


def test_opening_a_serial_port_leaves_the_hosts_locale_as_it_was():
    # Qt's application object, made for the serial port, switches the C library to the user's locale.
    script = (
        "import locale, vyr58641\n"
        "try:\n    vyr58641.Kit.open('ttyVYRNONE')\nexcept vyr58641.KitError:\n    pass\n"
        "print(locale.setlocale(locale.LC_NUMERIC))\n"
    )
    env = dict(os.environ, LC_ALL="de_DE.UTF-8", PYTHONPATH=os.path.dirname(vyr58641.__file__))
    printed = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env)
    assert printed.stdout == "C\n", printed.stderr


@pytest.mark.parametrize(
    "options, message",
    [
        ({"port": "SIM", "bridge": "i2c"}, "bridge must be sc18im704, rpi or ad2, not 'i2c'"),
        ({}, "a port is required with the sc18im704 bridge"),
        ({"port": "SIM", "bridge": "rpi"}, "a port applies only to the sc18im704 bridge"),
        ({"bridge": "rpi", "psu": 3.3}, "psu applies only to the ad2 bridge"),
        ({"bridge": "ad2", "psu": 9.0}, "psu: 9 is not a number from 0.5 to 5.0"),
        ({"port": "ttyUSB0", "clock": "virtual"}, "clock='virtual' applies only to the simulated kit SIM"),
        ({"port": "SIM", "clock": "fast"}, "clock must be 'real' or 'virtual', not 'fast'"),
        ({"port": "SIM", "clock": "virtual", "stuck_register": "NOPE"}, "no register 'NOPE'"),
    ],
)
def test_options_that_do_not_go_together_are_refused(options, message):
    with pytest.raises(vyr58641.ArgumentError, match=message):
        vyr58641.Kit.open(**options)


def test_a_closed_kit_refuses_every_use(kit):
    kit.close()
    assert kit.closed
    for use in (kit.read, kit.dump, lambda: kit.write(CONFIG_RESET), lambda: next(kit.monitor())):
        with pytest.raises(vyr58641.ArgumentError, match="the kit is closed"):
            use()
    kit.close()
