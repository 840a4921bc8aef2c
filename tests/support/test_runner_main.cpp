// The main of a test folder's executable: `<runner> <test name> [QtTest options]` runs one test
// class; `<runner> --list` names them all.
#include "test_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Registry
{
    std::map<std::string, test_support::TestRunner> runners;
    std::vector<std::string> clashes;
};

// Built on first use: registrations run from other files' static initialisers.
Registry &registry()
{
    static Registry instance;
    return instance;
}

void listTests(FILE *out)
{
    for (const auto &entry : registry().runners)
        std::fprintf(out, "%s\n", entry.first.c_str());
}

} // namespace

namespace test_support {

bool registerTest(const char *sourceFile, TestRunner run)
{
    std::string name = sourceFile;
    name.erase(0, name.find_last_of('/') + 1);
    name.erase(std::min(name.find('.'), name.size()));
    if (!registry().runners.emplace(name, run).second)
        registry().clashes.emplace_back(name);
    return true;
}

} // namespace test_support

int main(int argc, char **argv)
{
    for (const std::string &name : registry().clashes) {
        std::fprintf(stderr, "%s: two test classes are registered as %s\n", argv[0], name.c_str());
        return 2;
    }
    if (argc < 2 || std::strcmp(argv[1], "--list") == 0) {
        listTests(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const auto found = registry().runners.find(argv[1]);
    if (found == registry().runners.end()) {
        std::fprintf(stderr, "%s: no test named %s; these are here:\n", argv[0], argv[1]);
        listTests(stderr);
        return 2;
    }
    // The test sees its options as if it were the program: the name goes, the rest stays.
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(static_cast<int>(args.size()) - 1, args.data());
}
