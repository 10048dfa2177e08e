// Forward declarations of the world and the systems it owns, for headers that only name them.
#pragma once

namespace engine {

class World;
struct WorldConfig;
class Clock;
class Log;
class Random;
class SceneManager;
class Templates;
class Assets;
class Input;
class Physics;
class Navigation;
class Tweens;
class Animation;
class Ui;
class Store;
class App;

}  // namespace engine
