// The privileged helper's command line: any number of arguments of any bytes. The input is
// split at zero bytes into arguments after the program name. The check must accept exactly
// one argument "nvme" + 1 to 10 decimal digits, and hand back that very argument.
#include "brelo_nvme_internal.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isControllerName(const std::string& s) {
    if (s.size() < 5 || s.size() > 14 || s.compare(0, 4, "nvme") != 0)
        return false;
    for (size_t i = 4; i < s.size(); i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"brelo-nvme-helper"};
    std::string current;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (size > 0)
        args.push_back(current);

    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = int(args.size());

    const char* name = brelo_nvme_helper_argument(argc, argv.data());
    const bool want = argc == 2 && isControllerName(args[1]);
    if (want != (name != nullptr) || (name && name != argv[1]))
        std::abort();
    return 0;
}
