// Runs every file of the given folders once through the target's entry
// function, so that inputs which once crashed stay fixed without fuzzing in
// the tests. The first folder, the corpus, must hold inputs; the others may
// be missing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "FuzzCheck.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " corpus-folder [more-folders...]\n";
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        // A corpus that went missing would pass without testing anything.
        if (i == 1 && inputs.empty()) {
            std::cerr << "no corpus in " << argv[1] << "\n";
            return 1;
        }
    }
    std::sort(inputs.begin(), inputs.end());

    for (const auto& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        if (!file.good() && !file.eof()) {
            std::cerr << "cannot read " << path << "\n";
            return 1;
        }
        // A stray abort names the input that caused it.
        std::cerr << path.filename().string() << "\n";
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << inputs.size() << " inputs replayed\n";
    return 0;
}
