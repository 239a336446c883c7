/*
 * Checks the two building blocks of the data log: the starting record, compared through its text
 * form so that field order and value types count too, and the number format used for powers and
 * energies.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "vyr_monitoring/data_logging_record.hpp"

using namespace vyr_monitoring;

TEST(DataLoggingRecord, FieldsInOrderWithIntegerZerosAndTwoEmptyTexts) {
    EXPECT_EQ(init_data_log_dict().repr(),
              "{'TIME': 0, 'APM_SRC1_RAW': 0, 'APM_SRC1_W': 0, 'APM_SRC1_J': 0, 'APM_SRC2_RAW': 0, "
              "'APM_SRC2_W': 0, 'APM_SRC2_J': 0, 'APM_TOTAL_SRC1_SRC2_W': 0, 'TOTAL_ENERGY_ACC_J': 0, "
              "'APM_LOAD_RAW': 0, 'APM_LOAD_W': 0, 'APM_LOAD_J': 0, 'SRC1_TARGET': 0, 'SRC2_TARGET': 0, "
              "'STO': '', 'TEMPERATURE': ''}");
}

TEST(DataLoggingRecord, ScientificFormWithFourDigitsAndATwoDigitExponentAtLeast) {
    // Four decimals are kept: 0.000012346 gives 1.2346e-05. The exponent is padded to two digits
    // and grows to three for 1e100.
    const std::pair<double, const char*> cases[] = {
        {0.000012346, "1.2346e-05"}, {2000.0, "2.0000e+03"}, {0.01, "1.0000e-02"},
        {1e100, "1.0000e+100"}, {-3.5, "-3.5000e+00"},
        // An exact tie rounds to even, and the carry moves the exponent.
        {99999.5, "1.0000e+05"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(scientific_4(number), text) << number;
}
