// The task popup of the dress-up screen: the task's name, description and cover, filled and opened
// by the match controller; its close plays the "Close" clip, whose end hides it.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"

#include <string>

namespace vestara {

class UIImage;
class UIText;

class PopupTask : public Behaviour {
public:
    UIText* taskName = nullptr;
    UIText* taskDescription = nullptr;
    UIImage* taskCover = nullptr;

    void Fill(const std::string& name, const std::string& description, SpritePtr cover);
    void Open();
    void OnClickClose();
    void HidePopup();

    void Created() override;

private:
    ScopedConnection closed_;
};

}  // namespace vestara
