// The content folder lookup; the only file-system reads are the executable's own link and one
// folder test, so a run that passes --content never depends on where it was installed.
#include "engine/app/ContentPath.h"

#include <system_error>

namespace engine {

std::string findContentDir(const std::string& given, const std::filesystem::path& executable,
                           const std::string& besideExecutable, const std::string& sourceTree) {
    if (!given.empty()) return given;
    if (!executable.empty() && !besideExecutable.empty()) {
        const std::filesystem::path installed = executable.parent_path() / besideExecutable;
        std::error_code ec;
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    return sourceTree;
}

std::filesystem::path currentExecutable() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

}  // namespace engine
