// Runs a harness once over each file named, or over every file in each
// directory named, without libFuzzer: for compilers without it and for the
// coverage build. A failed check aborts, as under the fuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

void replayFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int replayPath(const std::filesystem::path &path)
{
    if (!std::filesystem::is_directory(path)) {
        replayFile(path);
        return 1;
    }
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) {
            replayFile(entry.path());
            ++count;
        }
    return count;
}

}  // namespace

int main(int argc, char **argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i)
        count += replayPath(argv[i]);
    std::printf("%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
