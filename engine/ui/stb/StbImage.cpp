// stb_image and stb_image_write compiled here, static to this file so other users of the same
// headers link beside it.
#include "engine/ui/stb/StbImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::art {

// Loads the whole file into memory and has stb decode it from there; either failure sets `error`
// and returns none.
std::optional<Image> readPngFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // STBI_rgb_alpha makes stb expand the picture to four channels whatever the file holds;
    // `channels` receives the file's own count.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, STBI_rgb_alpha);
    if (!pixels) {
        error = file + ": not a PNG picture (" + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    // Copied because stb owns `pixels` until the free below. A 2 by 3 picture takes 2 * 3 * 4 = 24
    // bytes, counted in size_t.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

bool writePngFile(const Image& image, const std::string& file, std::string& error) {
    // stbi_write_png is given no buffer size, so a short `rgba` would be read past its end; hence
    // the exact match.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = file + ": image has no pixels";
        return false;
    }
    // The last argument is the stride: bytes per row.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = file + ": cannot write PNG";
        return false;
    }
    return true;
}

}  // namespace engine::art
