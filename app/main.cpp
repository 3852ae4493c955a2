/*
 * Passes the arguments to Run, whose result becomes the exit status.
 */
#include "app/vexmor_main.hpp"

int main(int argc, char** argv) { return vx::app::Run(argc, argv); }
