// Stands in for the packer: writes the names of the drop-ins it finds.
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ofstream out(argv[2]);
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(argv[1]) / "art"))
        out << e.path().filename().string() << "\n";
    return out ? 0 : 1;
}
