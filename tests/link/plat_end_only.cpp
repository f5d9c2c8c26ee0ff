// A program of nothing but the platform's end: it links against the platform
// library alone, and the end leaves the process with status 0 (3 would mean
// that plat_end came back).
#include "platform/plat.h"

int main() {
    plat_end();
    return 3;
}
