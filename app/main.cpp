/*
 * Passes the process arguments to TesmoCommandLine and returns its exit status.
 */
#include "app/batch.h"

int main(int argc, char** argv) { return TesmoCommandLine(argc, argv); }
