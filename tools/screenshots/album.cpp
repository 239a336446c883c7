/*
 * Saves each picture, then records its path, so written() omits failed saves.
 */
#include "album.hpp"

#include "picture.hpp"

namespace screenshots {

void Album::add(const std::string& name, const QImage& picture) {
    const auto file = folder_ / name;
    save_png(picture, file);
    written_.push_back(file);
}

}  // namespace screenshots
