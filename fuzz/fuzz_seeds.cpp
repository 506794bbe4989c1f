// Writes the seed tables as the files the harnesses read, or checks that the
// committed files are what the tables give:
//   fuzz_seeds write|check FUZZ_DIR
// Either way each seed must decode back to the call it was written from.
#include "fuzz_format.h"
#include "calvettafit_seeds.h"
#include "calvettaimage_seeds.h"
#include "calvettaloglik_seeds.h"
#include "calvettasample_seeds.h"
#include "seed_calls.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool writeFile(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// False, and says why, when the seed cannot be written or its file differs.
bool handleSeed(const Seed &seed, const fs::path &dir, bool write)
{
    const fs::path path = dir / seed.folder / seed.name;
    const std::vector<uint8_t> bytes = encodeCall(seed.call);
    const char *fault = nullptr;
    if (!(decodeCall(bytes.data(), bytes.size()) == seed.call))
        fault = "does not decode to the call in its table";
    else if (write ? !writeFile(path, bytes) : readFile(path) != bytes)
        fault = write ? "could not be written" : "differs from its table (run fuzz_seeds write)";
    if (fault)
        std::fprintf(stderr, "%s: %s\n", path.string().c_str(), fault);
    return !fault;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool write = argc == 3 && std::strcmp(argv[1], "write") == 0;
    if (argc != 3 || (!write && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: fuzz_seeds write|check FUZZ_DIR\n");
        return 2;
    }
    int faults = 0, count = 0;
    for (const auto &table : {orrimundSeeds(), orrimundCountSeeds(), orrimundRankSeeds(), calvettaSeeds(),
                               calvettaLogLikSeeds(), calvettaSampleSeeds(), calvettaFitSeeds(), calvettaImageSeeds()})
        for (const Seed &seed : table) {
            faults += !handleSeed(seed, argv[2], write);
            ++count;
        }
    std::printf("%d seeds %s, %d faulty\n", count, write ? "written" : "checked", faults);
    return faults ? 1 : 0;
}
