// The game library's first source; the subsystems fill it.
namespace game_library_anchor {}
