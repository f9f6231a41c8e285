/*
 * Hands the command line to runQuillet and returns its result.
 */
#include "ui/program.h"

int main(int argc, char** argv)
{
    return quillet::runQuillet(argc, argv);
}
