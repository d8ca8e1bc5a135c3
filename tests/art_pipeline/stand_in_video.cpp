// Stands in for the video check: refuses a file that starts with "broken",
// naming it, and copies any other.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.rfind("broken", 0) == 0) {
        std::cerr << "ios_video: cannot open video " << argv[1] << ": a stand-in's refusal\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << bytes;
    return out ? 0 : 1;
}
