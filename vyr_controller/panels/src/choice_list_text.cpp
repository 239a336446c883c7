/*
 * Renders a list of choices as bracketed text: on one line if that takes at most 80 bytes,
 * otherwise broken between items, with later lines indented by one blank.
 */
#include "vyr_panels/choice_list_text.hpp"

#include <algorithm>
#include <vector>

namespace vyr_panels {

namespace {

constexpr std::size_t WIDTH = 80;

// The size is compared first because this form of is_permutation takes the second range to be as
// long as the first. The words may come in either order.
bool enable_and_disable(const vyri2c::List& choices) {
    const vyri2c::List words{vyri2c::Value("Enable"), vyri2c::Value("Disable")};
    return choices.size() == 2 && std::is_permutation(choices.begin(), choices.end(), words.begin());
}

std::vector<std::string> rendered_items(const vyri2c::List& choices, bool enable_as_truth) {
    if (enable_as_truth && enable_and_disable(choices)) return {"True", "False"};
    std::vector<std::string> items;
    for (const auto& choice : choices) items.push_back(choice.repr());
    return items;
}

}  // namespace

std::string choice_list_text(const vyri2c::List& choices, bool enable_as_truth) {
    const auto items = rendered_items(choices, enable_as_truth);
    std::string one_line = "[";
    for (std::size_t i = 0; i < items.size(); ++i) one_line += (i ? ", " : "") + items[i];
    one_line += "]";
    if (one_line.size() <= WIDTH) return one_line;

    std::string text = "[";
    std::size_t left = WIDTH;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The line that takes the last item also carries the closing bracket.
        const std::size_t line_width = i + 1 == items.size() ? WIDTH - 1 : WIDTH;
        if (i + 1 == items.size()) left = left == 0 ? 0 : left - 1;
        // The 2 stands for the comma and the blank or line break after it. Items of 18 bytes count
        // 20 each, so four use up the 80 and a fifth opens a new line.
        const std::size_t count = items[i].size() + 2;
        if (i > 0 && left < count) {
            text += ",\n ";
            left = line_width;
        } else if (i > 0) {
            text += ", ";
        }
        left = left >= count ? left - count : 0;
        text += items[i];
    }
    return text + "]";
}

}  // namespace vyr_panels
