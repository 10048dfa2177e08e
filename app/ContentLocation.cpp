/*
 * Settles on one content folder from the given name, the executable's place and the build's
 * default.
 */
#include "app/ContentLocation.h"

#include "engine/app/ContentPath.h"
#include "game/content/ContentValidator.h"

std::string ContentDirFor(const std::string& given) {
    return engine::findContentDir(given, engine::currentExecutable(), HEXHORDE_CONTENT_BESIDE_EXE, DefaultContentDir());
}
