// A fresh data folder under the system temp folder for a run that must not touch the player's
// own save (a bot campaign without --data-dir, a replay's playback); removed with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchDataDir {
  public:
    explicit ScratchDataDir(const std::string& prefix = "hexhorde-autoplay") {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (temp / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    /// Empty when no folder could be made.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
