// vyr-screenshots FOLDER: renders the user guide's pictures from the real window on the simulated
// kit into FOLDER, the same pixels on every run; prints each file it wrote.
#include <QTemporaryDir>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "album.hpp"
#include "pictures.hpp"
#include "process_setup.hpp"
#include "vyr_controller/framework/vyr_application.hpp"
#include "vyri2c/core/errors.hpp"

namespace {

std::filesystem::path example_sweep() {
    return std::filesystem::path(VYR_SOURCE_DIR) / "examples/characterise_src1.yaml";
}

// While it lives, what the window tells its console goes nowhere: the pictures' output is the
// list of files written.
class QuietConsole {
public:
    QuietConsole() : saved_(std::cout.rdbuf(&sink_)) {}
    ~QuietConsole() { std::cout.rdbuf(saved_); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    std::stringbuf sink_;
    std::streambuf* saved_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("Renders the user guide's pictures of the window on the simulated kit", "vyr-screenshots");
    std::filesystem::path folder;
    cli.add_option("folder", folder, "Where the pictures go (made when missing)")->required();
    CLI11_PARSE(cli, argc, argv);

    try {
        std::filesystem::create_directories(folder);
        const auto output = std::filesystem::absolute(folder);
        QTemporaryDir private_folder;
        if (!private_folder.isValid())
            throw vyri2c::FileError("no private temporary folder could be made: " +
                                    private_folder.errorString().toStdString());
        const std::filesystem::path home = private_folder.path().toStdString();
        screenshots::isolate_process(home);
        // Files the pictures save and load, by names relative to here, so that no path of this
        // machine shows on screen.
        std::filesystem::create_directories(home / "work");
        std::filesystem::current_path(home / "work");

        vyr_framework::VyrApplication app(argc, argv);
        screenshots::set_look();
        screenshots::Album album(output);
        {
            const QuietConsole quiet;
            auto window = screenshots::window_on_kit(home / "settings-sim");
            screenshots::main_window_pictures(window, album);
            screenshots::monitoring_pictures(window, album);
            screenshots::characterise_picture(window, album, example_sweep());
            screenshots::connection_failed_picture(album, home / "settings-port");
        }
        for (const auto& file : album.written()) std::cout << (folder / file.filename()).string() << '\n';
        return 0;
    } catch (const vyri2c::VyrError& e) {
        std::cerr << "vyr-screenshots: " << vyri2c::describe(e) << '\n';
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "vyr-screenshots: " << e.path1().string() << ": " << e.code().message() << '\n';
    }
    return 1;
}
