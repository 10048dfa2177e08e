// The hexhorde executable: the game in a window, or headless (`--headless`).
#include <cstdio>

int main() {
    std::puts("hexhorde");
    return 0;
}
