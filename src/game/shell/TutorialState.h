// Whether the first-match tutorial is finished ("IS_TUT_DONE"): before it, the match screen runs
// in its tutorial form and several popups ignore the back key.
#pragma once

namespace vestara {

class Runtime;

class TutorialState {
public:
    static bool Done(Runtime& runtime);
};

}  // namespace vestara
