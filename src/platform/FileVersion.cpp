/*
 * Returns the build-set version text, made once on first call.
 */
#include "FileVersion.h"

const std::string& FileVersion()
{
    static const std::string version = KORVEL_FILE_VERSION;
    return version;
}
