/*
 * Starts the several-copies test program by handing its arguments to SeveralCopiesMain and
 * returning its exit code.
 */
#include "SeveralCopies.h"

int main(int argc, char** argv)
{
    return SeveralCopiesMain(argc, argv);
}
