// The settings whose register fields differ between two register images, told through the panel data.
#pragma once

#include <functional>
#include <vector>

#include "vyr_panels/param_decoding.hpp"
#include "vyri2c/chips/register.hpp"
#include "vyri2c/core/value.hpp"

namespace vyrctl {

struct SettingDifference {
    vyr_panels::PanelParam param;
    // Its registers whose bytes differ, in the decoder's argument order.
    std::vector<int> addresses;
};

struct ImageDifferences {
    std::vector<SettingDifference> settings;
    // Writable registers with differing bits that none of the compared settings reads.
    std::vector<int> other_addresses;

    bool empty() const { return settings.empty() && other_addresses.empty(); }
};

// Which writable settings of the panel take part (the keys of a source mode that is not selected
// do not).
using SettingFilter = std::function<bool(const vyr_panels::PanelParam&)>;

// Compares the writable registers (CTRL aside: the chip acts on it rather than keeping it) of two
// images indexed by address. A compared setting differs when one of its registers differs and
// either its decoder gives another value (or refuses one image's code), or it reads one of the
// differing bits: codes that decode alike, such as the buck's unused output codes, still differ.
// Temperatures are decoded with the same entries on both sides, so that only their codes count.
ImageDifferences field_differences(const vyri2c::Value& frame_configs, const vyri2c::RegisterSet& registers,
                                   const std::vector<int>& first, const std::vector<int>& second,
                                   const vyr_panels::EntryNumber& entries, const SettingFilter& compared);

}  // namespace vyrctl
