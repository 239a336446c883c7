/*
 * Checks the three renderings of a finished characterisation, CSV, text table and JSON, against
 * hand-built rows, with no chip or simulator involved. The helper makes rows whose figures are
 * easy to work out, and each test marks some as faulty or leaves some combinations out. The CSV
 * and table are compared character by character, so a change of column, order, rounding or spacing
 * shows up here, while the JSON is parsed and checked field by field.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "source_tree.hpp"
#include "vyr_monitoring/characterisation_report.hpp"
#include "vyr_monitoring/run_state.hpp"
#include "vyri2c/yaml/yaml_reader.hpp"

using namespace vyr_monitoring;

namespace {

// Energy is the average times 0.466 s, two windows of 0.233 s, to match the two windows set below:
// 0.001 W gives 4.66e-4 J. The four figures of a channel are average, energy, minimum and maximum,
// in that order.
CombinationRow row(std::uint64_t step, int ratio1, int ratio2, double src1_w, double src2_w) {
    CombinationRow r;
    r.step = step;
    r.swept = {ratio1, ratio2};
    r.channels[SRC1] = {src1_w, src1_w * 0.466, src1_w * 0.9, src1_w * 1.1};
    r.channels[SRC2] = {src2_w, src2_w * 0.466, src2_w, src2_w};
    r.channels[LOAD] = {0.0005, 0.000233, 0.0005, 0.0005};
    r.storage_start_v = 3.0;
    r.storage_end_v = 3.0125;
    // src2_target_v stays unset, so the tests also cover a missing value: an empty CSV field and a
    // JSON null.
    r.src1_target_v = 1.065;
    r.temperature_c = 28;
    r.windows_received = r.windows_expected = 2;
    r.settle_s = 1;
    return r;
}

// The first two columns are the swept keys, so this header fits just a sweep of these two keys in
// this order.
const std::string HEADER =
    "SRC1_MPPT_RATIO,SRC2_MPPT_RATIO,src1_avg_W,src1_energy_J,src1_min_W,src1_max_W,src2_avg_W,src2_energy_J,"
    "src2_min_W,src2_max_W,load_avg_W,load_energy_J,load_min_W,load_max_W,chg5v_avg_W,chg5v_energy_J,chg5v_min_W,"
    "chg5v_max_W,harvested_avg_W,net_avg_W,sto_start_V,sto_end_V,src1_target_V,src2_target_V,temperature_C,windows,"
    "windows_expected,windows_missed,monitor_error_windows,overcharge_windows,source_low_windows,settle_s,valid\n";

}  // namespace

TEST(CharacterisationReport, TheCsvHasAColumnPerSweptKeyAndPerFigureInTheSweepsOrder) {
    std::vector<CombinationRow> rows = {row(0, 35, 50, 0.001, 0.0004), row(1, 35, 65, 0.001, 0.0005)};
    // One window with a low source is enough to turn the last column from yes to no, although no
    // window was missed.
    rows[1].source_low_windows = 1;
    EXPECT_EQ(characterisation_csv({"SRC1_MPPT_RATIO", "SRC2_MPPT_RATIO"}, rows),
              HEADER +
                  "35,50,1.0000e-03,4.6600e-04,9.0000e-04,1.1000e-03,4.0000e-04,1.8640e-04,4.0000e-04,4.0000e-04,"
                  "5.0000e-04,2.3300e-04,5.0000e-04,5.0000e-04,0,0,0,0,1.4000e-03,9.0000e-04,3,3.0125,1.065,,28,2,2,"
                  "0,0,0,0,1,yes\n"
                  "35,65,1.0000e-03,4.6600e-04,9.0000e-04,1.1000e-03,5.0000e-04,2.3300e-04,5.0000e-04,5.0000e-04,"
                  "5.0000e-04,2.3300e-04,5.0000e-04,5.0000e-04,0,0,0,0,1.5000e-03,1.0000e-03,3,3.0125,1.065,,28,2,2,"
                  "0,0,0,1,1,no\n");
}

TEST(CharacterisationReport, TheTableRanksValidRowsFirstAndNamesTheBest) {
    std::vector<CombinationRow> rows = {row(0, 35, 50, 0.001, 0.0004), row(1, 35, 65, 0.001, 0.0005),
                                        row(2, 50, 50, 0.0008, 0.0004)};
    // The spoilt row has the highest harvest, 1.50 mW against 1.40 and 1.20, so a ranking by power
    // alone would put it first.
    rows[1].overcharge_windows = 2;
    const auto table = characterisation_table({"SRC1_MPPT_RATIO", "SRC2_MPPT_RATIO"}, rows, Metric::HARVESTED);
    EXPECT_EQ(table,
              "SRC1_MPPT_RATIO  SRC2_MPPT_RATIO  harvested  SRC1     SRC2    load    charger  storage          "
              "windows  note\n"
              "35               50               1.40 mW    1.00 mW  400 µW  500 µW  0 W      3.00 V → 3.01 V  2/2\n"
              "50               50               1.20 mW    800 µW   400 µW  500 µW  0 W      3.00 V → 3.01 V  2/2\n"
              "35               65               1.50 mW    1.00 mW  500 µW  500 µW  0 W      3.00 V → 3.01 V  2/2      "
              "invalid: overcharge in 2 windows\n"
              "Best (harvested 1.40 mW): SRC1_MPPT_RATIO 35, SRC2_MPPT_RATIO 50\n");
    EXPECT_EQ(best_line({"SRC1_MPPT_RATIO"}, {}, Metric::SRC1), "No combination was measured.");
}

TEST(CharacterisationReport, TheJsonCarriesSettingsRowsBestAndTheBackup) {
    vyri2c::Value sweep = vyri2c::read_yaml_file(fixtures::source_file("examples/config_reset.yaml"));
    // Two values for each of two keys make 2 x 2 = 4 combinations, of which two get rows below.
    for (auto& entry : sweep.as_map()) {
        if (entry.key.str() == "SRC1_MPPT_RATIO") entry.value = vyri2c::List{35, 50};
        if (entry.key.str() == "SRC2_MPPT_RATIO") entry.value = vyri2c::List{50, 65};
    }
    CharacterisationSettings settings;
    settings.windows = 2;
    auto plan = std::move(*check_characterisation(sweep, {}, settings).plan);
    const std::vector<CombinationRow> rows = {row(0, 35, 50, 0.001, 0.0004), row(1, 35, 65, 0.001, 0.0005)};
    // Steps count from 0 in the program and from 1 in the JSON: the row with step 1 reads 2, and
    // the unmeasured {2, 3} read [3, 4].
    const auto json = nlohmann::ordered_json::parse(characterisation_json(plan, rows, {2, 3}, {0x11, 0x0A}));
    EXPECT_EQ(json["settings"]["windows"], 2);
    EXPECT_EQ(json["settings"]["metric"], "harvested");
    EXPECT_EQ(json["settings"]["combinations"], 4);
    EXPECT_EQ(json["sweep"]["SRC1_MPPT_RATIO"], nlohmann::json::array({35, 50}));
    EXPECT_EQ(json["rows"].size(), 2u);
    EXPECT_EQ(json["rows"][1]["step"], 2);
    EXPECT_EQ(json["rows"][1]["swept"], (nlohmann::ordered_json{{"SRC1_MPPT_RATIO", 35}, {"SRC2_MPPT_RATIO", 65}}));
    EXPECT_DOUBLE_EQ(json["rows"][1]["harvested_avg_W"].get<double>(), 0.0015);
    EXPECT_TRUE(json["rows"][1]["src2_target_V"].is_null());
    // Both rows are valid here, so 1.5 mW beats 1.4 mW and the second row wins.
    EXPECT_EQ(json["best"], (nlohmann::ordered_json{{"SRC1_MPPT_RATIO", 35}, {"SRC2_MPPT_RATIO", 65}}));
    EXPECT_EQ(json["not_measured"], nlohmann::json::array({3, 4}));
    EXPECT_EQ(json["registers_backup"], "11 0A");
}
