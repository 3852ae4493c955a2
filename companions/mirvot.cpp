/*
 * Prints one fixed line and returns Emit's status as its own.
 */
#include "companions/emit.hpp"

int main() { return vx::companions::Emit("jouons nous ensemble ? \n", "mirvot"); }
