// The game's scenes by build index: which builder makes each scene's tree. Scene 0 is the first
// one loaded. The game's buttons get their press tick here too, once for every tree built.
#pragma once

namespace vestara {

class App;

void RegisterGameScenes(App& app);

}  // namespace vestara
