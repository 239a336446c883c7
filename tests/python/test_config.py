"""Configurations and register images without a kit: the same findings, images and messages as vyrctl."""

import pytest
import vyr58641

from conftest import CONFIG_RESET, EXAMPLES, config_with, vyrctl


@pytest.mark.parametrize("example", sorted(EXAMPLES.glob("*.yaml")), ids=lambda p: p.name)
def test_every_example_images_as_vyrctl_image_does(example):
    printed = vyrctl("image", example)
    if printed.returncode != 0:
        with pytest.raises(vyr58641.ConfigError) as refused:
            vyr58641.register_image(example)
        assert str(refused.value) == printed.stderr.strip()
        return
    image = vyr58641.register_image(example)
    assert len(image) == 49
    assert printed.stdout.strip() == ", ".join(f"0x{b:02X}" for b in image)
    for fmt in ("list", "c", "json", "i2ctransfer"):
        assert vyr58641.image_formats(example, fmt) == vyrctl("image", example, "--format", fmt).stdout


def test_a_mapping_images_as_its_file_does():
    assert vyr58641.register_image(dict(vyr58641.load_config(CONFIG_RESET))) == vyr58641.register_image(CONFIG_RESET)
    assert vyr58641.image_formats(CONFIG_RESET, "i2ctransfer", bus=3) == vyrctl(
        "image", CONFIG_RESET, "--format", "i2ctransfer", "--bus", "3").stdout


def test_findings_are_the_lines_vyrctl_prints(tmp_path):
    text = CONFIG_RESET.read_text().replace("VOVDIS: 2.513", "VOVDIS: 2.5").replace(
        'SRC1_MODE: "MPPT"', 'SRC1_MODE: "mppt"')
    path = tmp_path / "odd.yaml"
    path.write_text(text + "EXTRA_KEY: 1\nVOVCH: 3.788\n")
    findings = vyr58641.check_config(path)
    assert findings == vyrctl("image", path).stderr.splitlines()
    assert "note: VOVDIS 2.5 V is stored as 2.494 V" in findings
    assert vyr58641.load_config(path).findings == findings
    with pytest.warns(vyr58641.ConfigWarning, match="unknown key EXTRA_KEY is ignored"):
        vyr58641.register_image(path)


def test_interlock_rule_breaks_are_refused_unless_forced(tmp_path):
    path = tmp_path / "breaks.yaml"
    path.write_text(CONFIG_RESET.read_text().replace("VOVDIS: 2.513", "VOVDIS: 3.0"))
    refused = vyrctl("image", path).stderr.splitlines()
    with pytest.raises(vyr58641.ConfigError) as error:
        vyr58641.register_image(path)
    lines = str(error.value).splitlines()
    assert lines[:-1] == refused[:-1] and len(lines) == 3
    assert lines[-1] == f"The window's interlocks refuse {path}: force=True takes it anyway."
    assert vyr58641.check_config(path, force=True) == vyrctl("image", "--force", path).stderr.splitlines()
    with pytest.warns(vyr58641.ConfigWarning, match="Vovdis should be at least 100mV below Vchrdy"):
        assert vyr58641.register_image(path, force=True)[5] == vyr58641.calc("VOVDIS_setter", 3.0)


@pytest.mark.parametrize(
    "config, message",
    [
        ("missing.yaml", "missing.yaml"),
        (config_with(SRC1_MPPT_RATIO=36), 'SRC1_MPPT_RATIO: 36 is not accepted; choose 35, 50, 65, 70, 75, 80 or 85 %'),
        ({"VOVDIS": 2.5}, "SRC1_MODE"),
    ],
    ids=["unreadable file", "refused value", "missing keys"],
)
def test_a_configuration_the_chip_cannot_take_is_a_config_error(tmp_path, config, message):
    if isinstance(config, str):
        config = tmp_path / config
    with pytest.raises(vyr58641.ConfigError, match=message):
        vyr58641.check_config(config)


def test_what_is_no_configuration_value_is_a_type_error():
    with pytest.raises(TypeError, match="set is not a value of a configuration"):
        vyr58641.check_config(config_with(VOVDIS={2.5}))


def test_image_format_arguments_are_checked():
    with pytest.raises(vyr58641.ArgumentError, match="bus applies only to the i2ctransfer format"):
        vyr58641.image_formats(CONFIG_RESET, "c", bus=2)
    with pytest.raises(ValueError):
        vyr58641.image_formats(CONFIG_RESET, "yaml")
