/*
 * Finds the candidate key closest to a misspelled one. similar_key measures each candidate with
 * spelling_distance, which ignores letter case, and returns an empty string when none is near
 * enough.
 */
#include "vyri2c/config/key_spelling.hpp"

#include <algorithm>
#include <cctype>

namespace vyri2c {

namespace {

bool same_letter(char a, char b) {
    // The casts matter: tolower is undefined for a negative char other than EOF.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

// Optimal string alignment: the Levenshtein table with one more move for adjacent swaps.
std::size_t spelling_distance(std::string_view a, std::string_view b) {
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    // at(i, j) is the distance between the first i letters of a and the first j of b.
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = same_letter(a[i - 1], b[j - 1]) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // A swap of neighbours counts as one edit: "ab" against "ba" gives 1, where two
            // substitutions would give 2.
            if (i > 1 && j > 1 && same_letter(a[i - 1], b[j - 2]) && same_letter(a[i - 2], b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

std::string similar_key(std::string_view key, const std::vector<std::string>& candidates) {
    // Four letters or fewer allow one edit, longer keys two. Starting one above the limit with a
    // strict comparison rejects anything farther and keeps the earlier candidate on a tie.
    const std::size_t allowed = key.size() <= 4 ? 1 : 2;
    std::string best;
    std::size_t best_distance = allowed + 1;
    for (const auto& candidate : candidates) {
        std::size_t distance = spelling_distance(key, candidate);
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace vyri2c
