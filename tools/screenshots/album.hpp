// The pictures of one rendering, written into one folder under the names the user guide uses.
#pragma once

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

namespace screenshots {

class Album {
public:
    explicit Album(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // FileError when the picture cannot be written.
    void add(const std::string& name, const QImage& picture);
    const std::vector<std::filesystem::path>& written() const { return written_; }

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> written_;
};

}  // namespace screenshots
