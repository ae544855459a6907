// Prefab files and their clips: any text builds a whole tree or nothing, and a built tree runs
// its components and clips for a few frames without a crash. Nested prefabs come from the
// shipped pack.
#include <string>

#include "FuzzTargets.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "io/Assets.h"

namespace vestara::fuzz {

void Prefab(std::string_view input) {
    static Assets assets{VESTARA_CONTENT};
    static Runtime runtime;
    static Prefabs prefabs{runtime, &assets, nullptr};
    Node* root = prefabs.InstantiateText(input, "fuzz", nullptr);
    if (!root) return;
    for (int frame = 0; frame < 3; ++frame) runtime.Tick(0.25);
    runtime.DestroyImmediate(root);
}

}  // namespace vestara::fuzz
