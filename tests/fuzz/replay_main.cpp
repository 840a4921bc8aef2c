// Feeds every file of the given folders through one fuzz target once, without the fuzzer: the
// plain build replays the committed corpus and past findings, so a mended fault stays mended.
// Every target lives in this one program (each built with its entry point renamed to
// `wexo_fuzz_<name>`), so the replays link the libraries once instead of once per target.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_targets.h"

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        fprintf(stderr, "usage: %s TARGET FOLDER...\n", argv[0]);
        return 2;
    }
    const fuzz_targets::Target *target = nullptr;
    for (const fuzz_targets::Target &candidate : fuzz_targets::all) {
        if (std::strcmp(candidate.name, argv[1]) == 0)
            target = &candidate;
    }
    if (!target) {
        fprintf(stderr, "unknown fuzz target: %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        if (!fs::is_directory(argv[i]))
            continue;
        for (const auto &entry : fs::directory_iterator(argv[i])) {
            if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
                files.push_back(entry.path());
        }
    }
    if (files.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        fprintf(stderr, "%s\n", file.string().c_str());
        target->run(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    printf("replayed %zu inputs of %s\n", files.size(), target->name);
    return 0;
}
