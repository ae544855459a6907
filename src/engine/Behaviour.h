// A component that runs timed sequences: controllers and screens derive from it. Its routines
// stop when it is hidden or destroyed.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vestara {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // Starts a routine owned by this behaviour; it runs to its first wait at once.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    size_t RoutineCount() const;

    // Runs fn once after the delay (game time).
    void Invoke(float seconds, std::function<void()> fn);
    // Runs fn after firstDelay and then every interval seconds (at once when firstDelay is 0).
    void InvokeRepeating(float firstDelay, float interval, std::function<void()> fn);

    void Hidden() override;

    // Keeps routines running while hidden (for objects that must finish what they started).
    bool keepRoutinesWhenHidden = false;
};

}  // namespace vestara
