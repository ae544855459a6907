#include "game/menu/FindCompetitorPanel.h"

#include "engine/Node.h"

namespace vestara {

FindCompetitorPanel* FindCompetitorPanel::Attach(Node& panel) {
    return panel.Get<FindCompetitorPanel>() ? panel.Get<FindCompetitorPanel>() : panel.Add<FindCompetitorPanel>();
}

void FindCompetitorPanel::Created() { ClaimInstance(this); }
void FindCompetitorPanel::ShowPanel() {}

}  // namespace vestara
