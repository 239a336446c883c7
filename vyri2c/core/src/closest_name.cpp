#include "vyri2c/core/closest_name.hpp"

#include <algorithm>

#include "vyri2c/core/ascii_text.hpp"

namespace vyri2c {

namespace {

// Optimal string alignment distance: Levenshtein plus the swap of two neighbours ("raed").
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> closest_name(std::string_view typed, const std::vector<std::string>& candidates) {
    // Long texts are no typing mistakes, and the distance table grows with the product of lengths.
    constexpr std::size_t LONGEST = 100;
    if (typed.empty() || typed.size() > LONGEST) return std::nullopt;
    const std::string word = ascii_lower(typed);
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const auto& candidate : candidates) {
        const std::size_t distance = edit_distance(word, ascii_lower(candidate));
        if (!best || distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // A third of the word may be mistyped, at least one character.
    if (!best || best_distance > std::max<std::size_t>(1, word.size() / 3)) return std::nullopt;
    return best;
}

}  // namespace vyri2c
