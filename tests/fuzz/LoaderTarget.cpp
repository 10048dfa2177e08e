// libFuzzer target for one content loader, chosen at build time by HEXHORDE_FUZZ_LOADER (an index
// into content_loaders::kLoaders): any text must come back as problem lines, never an exception,
// a crash or a line that is not "field: problem"; the record must come back in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/ContentLoaders.h"

#ifndef HEXHORDE_FUZZ_LOADER
#error "HEXHORDE_FUZZ_LOADER names the loader this target runs"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const content_loaders::Loader& loader = content_loaders::kLoaders[HEXHORDE_FUZZ_LOADER];
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : loader.load(text)) {
        if (!content_loaders::IsOneLine(line) || line.rfind("(record): ", 0) == 0) {
            std::fprintf(stderr, "%s loader: bad problem line: %s\n", loader.name, line.c_str());
            std::abort();
        }
    }
    return 0;
}
