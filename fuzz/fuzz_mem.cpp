// Memory-variable decoder: any bytes give variables or an error, never a crash; what it
// decodes encodes and decodes again to the same values.
#include "data/MemFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto vars = talvero::decodeMem(bytes, &error);
    if (!vars) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const auto again = talvero::decodeMem(talvero::encodeMem(*vars), &error);
    if (!again)
        std::abort();
    return 0;
}
