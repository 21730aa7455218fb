// Process entry. Placeholder until start-up and the module linker land.
#include <cstdio>

int main() {
    std::puts("Unable to run Zarnik Basic module");
    return -1;
}
