// Prints the program's folder as the program itself finds it, so a test can start this file
// through links and check that the folder is the real executable's.
#include "platform/program_folder.h"

#include <cstdio>
#include <string>

int main() {
    const std::string folder = quorvel::ProgramFolder();
    std::printf("%s\n", folder.c_str());
    return folder.empty() ? 1 : 0;
}
