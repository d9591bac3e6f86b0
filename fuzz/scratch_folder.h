// A scratch folder for the fuzz targets that need files, made once per run.
#pragma once
#include <cstdlib>
#include <string>

#include <stdlib.h>

// A new folder /tmp/<prefix>XXXXXX; the run stops when none can be made.
inline std::string make_scratch_folder(const char* prefix) {
    std::string name = std::string("/tmp/") + prefix + "XXXXXX";
    if (!::mkdtemp(name.data())) std::abort();
    return name;
}
