#include <cstdio>

#include "ArtifactGallery.h"

// Writes build/test-artifacts/index.html from every picture there, for the
// end of a whole test run.
int main()
{
    if (ArtifactGallery::WritePage())
        return 0;
    std::fputs("cannot write the artifacts' index.html\n", stderr);
    return 1;
}
