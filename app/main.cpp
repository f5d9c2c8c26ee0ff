// The executable's entry: the program hands the platform its table, and the
// platform runs the process from there.
#include "app/program_main.h"

int main(int argc, char** argv) { return plat_run(argc, argv, tembrel_program); }
